// The cassette reader on recordings the writer makes, changed on their way
// as a recorder, a tape and a sound card change them.

#include "cassetteaudio.h"
#include "cassettereader.h"
#include "cassettewriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

using namespace zelto;
using tape::CassetteRecord;

// Every digit in both places of a byte.
const std::vector<std::uint8_t> Sample = {0x00, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0,
                                          0x0F, 0x5A, 0xA5, 0xC3, 0x3C, 0x81, 0x7E, 0x24, 0x69, 0x96};

// Compares a record with what was written. The speed expected is the nominal one given to the
// writer, even where the recording runs faster or slower than that.
void ExpectGood(const CassetteRecord& record, const std::vector<std::uint8_t>& bytes, std::uint16_t address,
                std::uint8_t id, int speed)
{
    // The message is evaluated only when the check fails, so problem is dereferenced only when it
    // holds something.
    EXPECT_FALSE(record.problem) << *record.problem;
    EXPECT_TRUE(record.complete);
    EXPECT_TRUE(record.checksumGood);
    EXPECT_EQ(record.id, id);
    EXPECT_EQ(record.address, address);
    EXPECT_EQ(record.bytes, bytes);
    EXPECT_EQ(record.speed, speed);
}

class RoundTrip : public testing::TestWithParam<std::tuple<int, int, int>> {};

// Bits 32 stand for float samples.
TEST_P(RoundTrip, ReadsWhatWasWritten)
{
    const auto [speed, rate, bits] = GetParam();
    std::vector<float> samples = test::WriteRecord(Sample, 0x1780, {0x42, speed, rate});
    // Quantize is skipped for 32, which leaves the writer's float samples as they are.
    if (bits < 32)
        samples = test::Quantize(std::move(samples), bits);
    const std::vector<CassetteRecord> records = test::ReadRecording(samples, rate);
    ASSERT_EQ(records.size(), 1u);
    ExpectGood(records[0], Sample, 0x1780, 0x42, speed);
    // The record is expected to start half a second into the recording, give or take 10 ms.
    EXPECT_NEAR(records[0].startSeconds, 0.5, 0.01);
    // The record ends with its checksum, before the EOT characters and the trailer.
    const double seconds = static_cast<double>(samples.size()) / rate;
    EXPECT_LT(records[0].endSeconds, seconds - 0.5);
    // The room allowed after the checksum shrinks with the speed: at speed 1 the record must end
    // between 0.65 and 0.5 seconds before the end of the samples, at speed 3 between 0.55 and 0.5.
    EXPECT_GT(records[0].endSeconds, seconds - 0.5 - 0.15 / speed);
}

// Every speed meets every rate and sample format, 3 * 6 * 4 = 72 cases.
INSTANTIATE_TEST_SUITE_P(SpeedsRatesFormats, RoundTrip,
                         testing::Combine(testing::Values(1, 2, 3),
                                          testing::Values(8000, 11025, 22050, 44100, 48000, 96000),
                                          testing::Values(8, 16, 24, 32)));


// What a recording goes through, each at a level where the board's loader
// no longer reads it (or beyond what it was seen to take).
struct Degradation {
    const char* name;
    int rate;  // of the result
    int channels;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // bytes and the speed as arguments.
    std::vector<float> (*make)(const std::vector<std::uint8_t>& bytes, int speed);
};

std::vector<float> At(const std::vector<std::uint8_t>& bytes, int speed, int rate)
{
    // The address and id here are the ones StillReads expects, so they must change together.
    return test::WriteRecord(bytes, 0x0200, {0x01, speed, rate});
}

// Written at another rate than it is read: played at 44.1 kHz it runs that
// much faster or slower.
std::vector<float> AtSpeed(const std::vector<std::uint8_t>& bytes, int speed, double factor)
{
    // For a factor of 0.85 the samples are written at 51882 Hz; taken as 44100 Hz they last about
    // 1.18 times as long.
    return At(bytes, speed, static_cast<int>(std::lround(44100 / factor)));
}

// The rate and channels of a row must match what its make returns, since the reader is told them
// and cannot check them against the samples.
const Degradation Degradations[] = {
    {"Slow", 44100, 1, [](const auto& b, int s) { return AtSpeed(b, s, 0.85); }},
    {"Fast", 44100, 1, [](const auto& b, int s) { return AtSpeed(b, s, 1.15); }},
    {"Drift", 44100, 1,
     [](const auto& b, int s) {
         const std::vector<float> samples = At(b, s, 96000);
         const double seconds = static_cast<double>(samples.size()) / 96000;
         // 96000 / 44100 alone would keep the original speed. The factor on it climbs evenly from
         // 0.86 at the start to 1.14 when t reaches seconds, so no single speed fits the whole
         // record.
         return test::PlayAtSpeed(samples, 44100, [seconds](double t) { return 96000.0 / 44100 * (0.86 + 0.28 * t / seconds); });
     }},
    {"Flutter", 44100, 1,
     [](const auto& b, int s) {
         // The speed swings between 0.88 and 1.12 of nominal eight times a second.
         return test::PlayAtSpeed(At(b, s, 96000), 44100,
                                  [](double t) { return 96000.0 / 44100 * (1 + 0.12 * std::sin(2 * 3.14159265 * 8 * t)); });
     }},
    {"DcOffsetBeyondTheWave", 44100, 1, [](const auto& b, int s) { return test::Amplify(At(b, s, 44100), 0.4, 0.5); }},
    {"RoundedWithDcOffset", 44100, 1,
     [](const auto& b, int s) { return test::Amplify(test::Round(At(b, s, 44100), 44100, 4000), 0.5, 0.25); }},
    {"Noise", 44100, 1, [](const auto& b, int s) { return test::AddNoise(test::Amplify(At(b, s, 44100), 0.66, 0), 0.25, 7); }},
    {"RoundedAndNoise", 44100, 1,
     [](const auto& b, int s) {
         // The noise comes after the scaling, so that its level is not scaled down with the
         // signal.
         return test::AddNoise(test::Amplify(test::Round(At(b, s, 44100), 44100, 5000), 0.66, 0), 0.12, 8);
     }},
    {"Minus40dB", 44100, 1, [](const auto& b, int s) { return test::Quantize(test::Amplify(At(b, s, 44100), 0.0133, 0), 16); }},
    {"Clipped", 44100, 1,
     [](const auto& b, int s) { return test::Amplify(test::Round(At(b, s, 44100), 44100, 3000), 20, 0); }},
    {"EightKilohertz", 8000, 1, [](const auto& b, int s) { return At(b, s, 8000); }},
    {"RightChannel", 44100, 2,
     [](const auto& b, int s) {
         const std::vector<float> signal = At(b, s, 44100);
         // The first channel holds only faint noise, so a reader that listened to that one alone
         // would find no record.
         return test::Interleave(test::AddNoise(std::vector<float>(signal.size()), 0.01, 9), signal);
     }},
    {"Everything", 48000, 2,
     [](const auto& b, int s) {
         // 2.0 is 96000 / 48000, which keeps the speed; the rest makes it run between 1.045 and
         // 1.155 times nominal, swinging three times a second.
         const std::vector<float> signal = test::PlayAtSpeed(
             At(b, s, 96000), 48000, [](double t) { return 2.0 * 1.1 * (1 + 0.05 * std::sin(2 * 3.14159265 * 3 * t)); });
         // The steps nest from the inside out: rounding, then a lower level with an offset, then
         // noise, and the 16-bit steps last, so that they apply to the noise as well.
         const std::vector<float> worn = test::Quantize(
             test::AddNoise(test::Amplify(test::Round(signal, 48000, 5000), 0.2, -0.1), 0.03, 10), 16);
         // The second channel is pure silence of the same length; here the signal is in the first,
         // the reverse of RightChannel.
         return test::Interleave(worn, std::vector<float>(worn.size()));
     }},
};

class Degraded : public testing::TestWithParam<std::tuple<Degradation, int>> {};

TEST_P(Degraded, StillReads)
{
    const auto& [degradation, speed] = GetParam();
    const std::vector<CassetteRecord> records =
        test::ReadRecording(degradation.make(Sample, speed), degradation.rate, degradation.channels);
    // Exactly one record: noise or an idle channel taken for another record fails the test just as
    // a missed one does.
    ASSERT_EQ(records.size(), 1u);
    ExpectGood(records[0], Sample, 0x0200, 0x01, speed);
}

INSTANTIATE_TEST_SUITE_P(Degradations, Degraded, testing::Combine(testing::ValuesIn(Degradations), testing::Values(1, 2, 3)),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so a row's name must keep to these. Flutter at speed 2 becomes
                             // FlutterAtSpeed2.
                             return std::string(std::get<0>(info.param).name) + "AtSpeed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
