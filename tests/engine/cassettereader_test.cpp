// The cassette reader on recordings the writer makes, changed on their way
// as a recorder, a tape and a sound card change them.

#include "boardloader.h"
#include "cassetteaudio.h"
#include "formats/cassette/cassettereader.h"
#include "formats/cassette/cassettewriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace
{

using namespace zelto;
using tape::CassetteRecord;

// Every digit in both places of a byte.
const std::vector<std::uint8_t> Sample = {0x00, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0,
                                          0x0F, 0x5A, 0xA5, 0xC3, 0x3C, 0x81, 0x7E, 0x24, 0x69, 0x96};

// The checks are EXPECT ones, so a bad record reports each wrong field and the test goes on.
// Callers check records.size() before they index, since nothing here can tell that the record is
// there.
void ExpectGood(const CassetteRecord& record, const std::vector<std::uint8_t>& bytes, std::uint16_t address,
                std::uint8_t id, int speed)
{
    // The text after << is evaluated only when the check fails, that is when problem holds a
    // value, so the dereference is not reached on an empty one.
    EXPECT_FALSE(record.problem) << *record.problem;
    EXPECT_TRUE(record.complete);
    EXPECT_TRUE(record.checksumGood);
    EXPECT_EQ(record.id, id);
    EXPECT_EQ(record.address, address);
    EXPECT_EQ(record.bytes, bytes);
    EXPECT_EQ(record.speed, speed);
}

// The parameters are speed, sample rate and bits per sample, in the order in which the test
// unpacks them.
class RoundTrip : public testing::TestWithParam<std::tuple<int, int, int>>
{
};

// Bits 32 stand for float samples.
TEST_P(RoundTrip, ReadsWhatWasWritten)
{
    const auto [speed, rate, bits] = GetParam();
    std::vector<float> samples = test::WriteRecord(Sample, 0x1780, {0x42, speed, rate});
    // 8, 16 and 24 round the samples to that format's levels first; 32 leaves the writer's floats
    // as they are.
    if (bits < 32)
        samples = test::Quantize(std::move(samples), bits);
    const std::vector<CassetteRecord> records = test::ReadRecording(samples, rate);
    ASSERT_EQ(records.size(), 1u);
    ExpectGood(records[0], Sample, 0x1780, 0x42, speed);
    EXPECT_NEAR(records[0].startSeconds, 0.5, 0.01);
    // The record ends with its checksum, before the EOT characters and the trailer.
    const double seconds = static_cast<double>(samples.size()) / rate;
    EXPECT_LT(records[0].endSeconds, seconds - 0.5);
    // Two EOT characters follow the checksum. At speed 1 a record of 200 bytes is 514 characters
    // in about 30.4 s, so 0.059 s a character and 0.118 s for both, inside the 0.15 s allowed. The
    // faster layouts shrink this about in step with their speed.
    EXPECT_GT(records[0].endSeconds, seconds - 0.5 - 0.15 / speed);
}

// Combine gives the full product: 3 speeds, 6 rates and 4 formats make 72 recordings. The lowest
// and highest rate are the limits that the reader accepts.
INSTANTIATE_TEST_SUITE_P(SpeedsRatesFormats, RoundTrip,
                         testing::Combine(testing::Values(1, 2, 3),
                                          testing::Values(8000, 11025, 22050, 44100, 48000, 96000),
                                          testing::Values(8, 16, 24, 32)));

// What a recording goes through, each at a level where the board's loader
// no longer reads it (or beyond what it was seen to take).
struct Degradation {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits, without spaces.
    const char* name;
    int rate;  // of the result
    int channels;
    // False does not claim that the board reads it: StillReads asks the loader only where this is
    // true. LoadOnBoard is given no channel count, so a stereo entry must leave it false.
    bool boardFails;  // the model of the board's loader does not read it (mono only)
    // A plain function pointer, so the lambdas in the table can capture nothing; what varies comes
    // in as bytes and speed.
    std::vector<float> (*make)(const std::vector<std::uint8_t>& bytes, int speed);
};

// The address $0200 and ID 01 are fixed here, and the tests that use At or AtSpeed expect just
// these, so they change together.
std::vector<float> At(const std::vector<std::uint8_t>& bytes, int speed, int rate)
{
    return test::WriteRecord(bytes, 0x0200, {0x01, speed, rate});
}

// Written at another rate than it is read: played at 44.1 kHz it runs that
// much faster or slower.
std::vector<float> AtSpeed(const std::vector<std::uint8_t>& bytes, int speed, double factor)
{
    // For factor 0.85 the rate is 44100 / 0.85 = 51882 Hz: more samples for the same record, which
    // at 44100 Hz lasts longer and sounds lower. For 1.15 it is 38348 Hz. The quotient has to stay
    // within the 8000 to 96000 Hz that the writer takes.
    return At(bytes, speed, static_cast<int>(std::lround(44100 / factor)));
}

// The calls nest, so the innermost one happens to the recording first. Seeds are fixed, so that a
// failure repeats. In DcOffsetBeyondTheWave, samples within [-1, 1] end up between 0.1 and 0.9:
// the wave no longer crosses zero, and a reader that waited for a change of sign would see
// nothing.
const Degradation Degradations[] = {
    {"Slow", 44100, 1, true, [](const auto& b, int s) { return AtSpeed(b, s, 0.85); }},
    {"Fast", 44100, 1, true, [](const auto& b, int s) { return AtSpeed(b, s, 1.15); }},
    {"Drift", 44100, 1, false,
     [](const auto& b, int s) {
         const std::vector<float> samples = At(b, s, 96000);
         const double seconds = static_cast<double>(samples.size()) / 96000;
         // 96000 / 44100 is the plain change of rate, about 2.18 written samples for each one of
         // the result. The rest is the tape's speed: it climbs from 0.86 to 1.14 and averages 1,
         // so the result lasts as long as the original and t / seconds runs from 0 to 1.
         return test::PlayAtSpeed(samples, 44100,
                                  [seconds](double t) { return 96000.0 / 44100 * (0.86 + 0.28 * t / seconds); });
     }},
    {"Flutter", 44100, 1, false,
     [](const auto& b, int s) {
         // The speed swings between 0.88 and 1.12 of normal, eight times a second.
         return test::PlayAtSpeed(At(b, s, 96000), 44100, [](double t) {
             return 96000.0 / 44100 * (1 + 0.12 * std::sin(2 * 3.14159265 * 8 * t));
         });
     }},
    {"DcOffsetBeyondTheWave", 44100, 1, true,
     [](const auto& b, int s) { return test::Amplify(At(b, s, 44100), 0.4, 0.5); }},
    {"RoundedWithDcOffset", 44100, 1, true,
     [](const auto& b, int s) { return test::Amplify(test::Round(At(b, s, 44100), 44100, 4000), 0.5, 0.25); }},
    {"Noise", 44100, 1, true,
     [](const auto& b, int s) { return test::AddNoise(test::Amplify(At(b, s, 44100), 0.66, 0), 0.25, 7); }},
    {"RoundedAndNoise", 44100, 1, false,
     [](const auto& b, int s) {
         // The noise is added after Round, so the low passes do not soften it.
         return test::AddNoise(test::Amplify(test::Round(At(b, s, 44100), 44100, 5000), 0.66, 0), 0.12, 8);
     }},
    {"Minus40dB", 44100, 1, false,
     [](const auto& b, int s) { return test::Quantize(test::Amplify(At(b, s, 44100), 0.0133, 0), 16); }},
    {"Clipped", 44100, 1, false,
     [](const auto& b, int s) { return test::Amplify(test::Round(At(b, s, 44100), 44100, 3000), 20, 0); }},
    {"EightKilohertz", 8000, 1, true, [](const auto& b, int s) { return At(b, s, 8000); }},
    {"RightChannel", 44100, 2, false,
     [](const auto& b, int s) {
         const std::vector<float> signal = At(b, s, 44100);
         // The left channel has only faint noise and the right one the record, so a reader that
         // took the first channel alone would miss it. Both have the same length, to keep the
         // pairs of samples aligned.
         return test::Interleave(test::AddNoise(std::vector<float>(signal.size()), 0.01, 9), signal);
     }},
    {"Everything", 48000, 2, false,
     [](const auto& b, int s) {
         // 2.0 is 96000 / 48000, the plain change of rate. 1.1 runs the tape 10 % fast and the
         // sine moves that by 5 %, so the speed goes between 1.045 and 1.155 of normal.
         const std::vector<float> signal = test::PlayAtSpeed(At(b, s, 96000), 48000, [](double t) {
             return 2.0 * 1.1 * (1 + 0.05 * std::sin(2 * 3.14159265 * 3 * t));
         });
         // From the inside out: the recorder's rounding, then level and offset, then noise.
         // Quantize has to come last, since a 16-bit file stores the sum of all the others.
         const std::vector<float> worn =
             test::Quantize(test::AddNoise(test::Amplify(test::Round(signal, 48000, 5000), 0.2, -0.1), 0.03, 10), 16);
         return test::Interleave(worn, std::vector<float>(worn.size()));
     }},
};

class Degraded : public testing::TestWithParam<std::tuple<Degradation, int>>
{
};

TEST_P(Degraded, StillReads)
{
    const auto& [degradation, speed] = GetParam();
    const std::vector<float> samples = degradation.make(Sample, speed);
    // Tests the table's own claim: an entry marked as too much for the board must really defeat
    // its loader, or it would no longer show that the reader does better.
    if (degradation.boardFails) {
        EXPECT_FALSE(test::LoadOnBoard(samples, degradation.rate).success) << "the board's loader reads it as well";
    }
    const std::vector<CassetteRecord> records = test::ReadRecording(samples, degradation.rate, degradation.channels);
    ASSERT_EQ(records.size(), 1u);
    ExpectGood(records[0], Sample, 0x0200, 0x01, speed);
}

// 13 degradations at 3 speeds give 39 tests with names such as SlowAtSpeed1. The speed has to be
// in the name, because gtest refuses two tests of a suite with the same one.
INSTANTIATE_TEST_SUITE_P(Degradations, Degraded,
                         testing::Combine(testing::ValuesIn(Degradations), testing::Values(1, 2, 3)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "AtSpeed" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Real recordings have hiss in their silence. The faintest, a converter's
// dither of +-1 step, crosses the comparator's least threshold at about
// the rate of a tone.
TEST(CassetteReader, FindsTheRecordWhateverTheSilenceHolds)
{
    const struct {
        const char* name;
        std::vector<float> (*hiss)(std::vector<float> samples, unsigned seed);
    } silences[] = {
        {"dither", test::Dither},
        {"noise at -90 dB", [](std::vector<float> s, unsigned seed) { return test::AddNoise(std::move(s), 3e-5, seed); }},
        {"noise at -80 dB", [](std::vector<float> s, unsigned seed) { return test::AddNoise(std::move(s), 1e-4, seed); }},
        {"noise at -60 dB", [](std::vector<float> s, unsigned seed) { return test::AddNoise(std::move(s), 1e-3, seed); }},
        {"noise at -40 dB", [](std::vector<float> s, unsigned seed) { return test::AddNoise(std::move(s), 1e-2, seed); }},
    };
    for (const auto& silence : silences) {
        // With 5 kinds of hiss, 5 factors, 3 speeds and 4 seeds this reads 300 recordings. The
        // factors lie on both sides of normal speed, as the hiss may look like a tone at one of
        // them and not at another.
        for (const double factor : {0.85, 0.9, 1.1, 1.12, 1.15}) {
            for (const int speed : {1, 2, 3}) {
                for (const unsigned seed : {1u, 2u, 3u, 4u}) {
                    SCOPED_TRACE(testing::Message() << silence.name << ", played at " << factor << ", speed " << speed
                                                    << ", seed " << seed);
                    // The hiss goes on last, at the final rate, so the factor changes the record's
                    // tones and leaves the hiss as it is. It covers the record as well as the
                    // silence around it.
                    const std::vector<float> samples =
                        silence.hiss(test::Amplify(AtSpeed(Sample, speed, factor), 0.5, 0), seed);
                    const std::vector<CassetteRecord> records = test::ReadRecording(samples, 44100);
                    // An EXPECT and an if instead of an ASSERT, which would leave the test at the
                    // first bad combination; this way the trace names each one that fails.
                    EXPECT_EQ(records.size(), 1u);
                    if (records.size() == 1)
                        ExpectGood(records[0], Sample, 0x0200, 0x01, speed);
                }
            }
        }
    }
}

// The record's characters: 100 sync, '*' at 100, the ID at 101, the address
// at 103, the data from 107 (two characters a byte), '/' after it, the
// checksum and two EOT.
constexpr std::size_t StartMarkAt = 100;
// 100 sync characters, 1 start mark, 2 for the ID and 4 for the address come before it: 100 + 1 +
// 2 + 4 = 107.
constexpr std::size_t DataAt = 107;
// Sample has 20 bytes, so this is 107 + 40 = 147. It and SampleCharacters are computed from Sample
// at start-up, in the order of their definitions, so Sample must stay above both.
const std::size_t EndMarkAt = DataAt + 2 * Sample.size();
const std::vector<std::uint8_t> SampleCharacters =
    tape::CassetteRecordCharacters(Sample.data(), Sample.size(), 0x0200, 0x01);

// Holds for speed 1 at 44100 Hz only. Flipped and WholeSample make their recordings with the same
// two values; otherwise the expected times would be wrong.
double StartOf(std::size_t character)
{
    return test::CharacterStart(SampleCharacters, character, 1, 44100);
}

// Where the first time in seconds ("12.34 s") stands in message, and its
// length; npos when there is none. Plain parsing: std::regex under the
// sanitizers makes GCC 12 warn of uninitialised members inside it.
std::pair<std::size_t, std::size_t> FindSeconds(const std::string& message)
{
    // Gives the first position from at on that is no digit, which is at itself when there is none
    // there.
    const auto digitsFrom = [&message](std::size_t at) {
        while (at < message.size() && message[at] >= '0' && message[at] <= '9')
            ++at;
        return at;
    };
    for (std::size_t at = 0; at < message.size(); ++at) {
        const std::size_t point = digitsFrom(at);
        // Skips numbers without a point, such as the ID 01 and the address 0200 in a message.
        if (point == at || point >= message.size() || message[point] != '.')
            continue;
        const std::size_t end = digitsFrom(point + 1);
        // end is at most the message's size, where compare sees an empty rest and finds no match.
        // For "12.34 s" at position 0, point is 2, end is 5 and the length 7, with the " s"
        // counted in.
        if (end > point + 1 && message.compare(end, 2, " s") == 0)
            return {at, end + 2 - at};
    }
    return {std::string::npos, 0};
}

// The time a message names.
double TimeIn(const std::string& message)
{
    const auto [at, length] = FindSeconds(message);
    // Takes the " s" off before the conversion. Without a time the result is -1, which is far from
    // each expected place, so the caller's EXPECT_NEAR fails instead of stod throwing.
    return at == std::string::npos ? -1.0 : std::stod(message.substr(at, length - 2));
}

struct Fault {
    const char* name;
    std::vector<float> (*make)();
    // The message with the time taken out, and where in the recording it names.
    const char* problem;
    // Null in problem or warning means that the record must have none. A fault with a warning
    // alone still has to give all of Sample and a good checksum.
    const char* warning;
    // In seconds from the start of the recording. It is a function, so that the time is worked out
    // when the test runs and not while the table is built.
    double (*at)();
    std::size_t bytes;
    bool complete;
};

// Turns over the given bits of one character and leaves the rest, checksum included, as written.
// At DataAt + 10 stands the '7' of $78: 0x37 ^ 0x40 is $77, no hex digit, while 0x37 ^ 0x01 is
// '6', a valid digit that makes the sum $10 smaller, $0958 for $0968.
std::vector<float> Flipped(std::size_t character, std::uint8_t bits)
{
    std::vector<std::uint8_t> characters = SampleCharacters;
    characters[character] ^= bits;
    return test::WriteCharacters(characters, 1, 44100);
}

std::vector<float> WholeSample()
{
    return test::WriteCharacters(SampleCharacters, 1, 44100);
}

// Six whole bytes and one digit of the seventh are read before it.
std::vector<float> CutAt(std::size_t character, double silence)
{
    std::vector<float> samples = WholeSample();
    // Ends the recording 0.01 s into the character, which lasts about 0.059 s, so that this one
    // can't be read whole.
    samples.resize(static_cast<std::size_t>((StartOf(character) + 0.01) * 44100));
    // Growing the vector fills it with zeros, which is digital silence; with silence 0 the
    // recording just stops.
    samples.resize(samples.size() + static_cast<std::size_t>(silence * 44100));
    return samples;
}

// The '#' stands for the time, which is checked apart. Sample's bytes sum to $0966 and the address
// adds 2, hence $0968. It is stored low byte first, so the character after the end mark is its
// '6', and flipping bit 0 there gives $0978. CutInTheAddress stops at the third address digit, so
// its message can name the ID but no address.
const Fault Faults[] = {
    {"NonHexDataCharacter", [] { return Flipped(DataAt + 10, 0x40); },
     "Record 01 at $0200 has a character that is not a hex digit at # s ($77).", nullptr,
     [] { return StartOf(DataAt + 10); }, 20, true},
    {"HexDataCharacter", [] { return Flipped(DataAt + 10, 0x01); },
     "Record 01 at $0200 fails its checksum at # s: the recording says $0968, the data sums to $0958.", nullptr,
     [] { return StartOf(EndMarkAt + 1); }, 20, true},
    {"ChecksumCharacter", [] { return Flipped(EndMarkAt + 1, 0x01); },
     "Record 01 at $0200 fails its checksum at # s: the recording says $0978, the data sums to $0968.", nullptr,
     [] { return StartOf(EndMarkAt + 1); }, 20, true},
    {"EndMark", [] { return Flipped(EndMarkAt, 0x02); },
     "Record 01 at $0200 has a character that is not a hex digit at # s ($2D).", nullptr,
     [] { return StartOf(EndMarkAt); }, 23, false},
    {"StartMark", [] { return Flipped(StartMarkAt, 0x01); }, nullptr,
     "Record 01 at $0200 begins with a damaged start mark at # s ($2B for '*'): the board's loader does not find it.",
     [] { return StartOf(StartMarkAt); }, 20, true},
    {"Cut", [] { return CutAt(DataAt + 13, 0.0); }, "Record 01 at $0200 is cut off at # s, after 6 bytes.", nullptr,
     [] { return StartOf(DataAt + 13) + 0.01; }, 6, false},
    {"CutThenSilence", [] { return CutAt(DataAt + 13, 3.0); }, "Record 01 at $0200 is cut off at # s, after 6 bytes.",
     nullptr, [] { return StartOf(DataAt + 13) + 0.01; }, 6, false},
    {"Dropout",
     [] {
         std::vector<float> samples = WholeSample();
         const auto from = static_cast<std::ptrdiff_t>(StartOf(DataAt + 13) * 44100);
         // 4410 samples are 0.1 s, more than one character. The tones go on after the gap, which
         // sets this case apart from CutThenSilence.
         std::fill(samples.begin() + from, samples.begin() + from + 4410, 0.0f);
         return samples;
     },
     "Record 01 at $0200 has a dropout at # s, after 6 bytes.", nullptr, [] { return StartOf(DataAt + 13); }, 6, false},
    {"CutInTheAddress", [] { return CutAt(DataAt - 2, 0.5); }, "Record 01 is cut off at # s, after 0 bytes.", nullptr,
     [] { return StartOf(DataAt - 2); }, 0, false},
};

class Faulty : public testing::TestWithParam<Fault>
{
};

TEST_P(Faulty, SaysWhatAndWhere)
{
    const Fault& fault = GetParam();
    const std::vector<CassetteRecord> records = test::ReadRecording(fault.make(), 44100);
    ASSERT_EQ(records.size(), 1u);
    const CassetteRecord& record = records[0];
    EXPECT_EQ(record.id, 0x01);
    EXPECT_EQ(record.bytes.size(), fault.bytes);
    EXPECT_EQ(record.complete, fault.complete);
    const auto expectMessage = [&fault](const std::string& message, const char* expected) {
        // 0.015 s is about a quarter of a character at speed 1, close enough to tell that the
        // message means this character and not its neighbour.
        EXPECT_NEAR(TimeIn(message), fault.at(), 0.015) << message;
        const auto [at, length] = FindSeconds(message);
        // Puts "# s" where the time was, so the rest is compared word for word. A message without
        // a time is compared whole and fails, since the expected texts have a '#'.
        EXPECT_EQ(at == std::string::npos ? message : message.substr(0, at) + "# s" + message.substr(at + length),
                  expected);
    };
    if (fault.problem) {
        // Has to be an ASSERT: the next line dereferences problem.
        ASSERT_TRUE(record.problem);
        expectMessage(*record.problem, fault.problem);
    } else {
        EXPECT_FALSE(record.problem) << *record.problem;
        EXPECT_TRUE(record.checksumGood);
        EXPECT_EQ(record.bytes, Sample);
    }
    if (fault.warning) {
        ASSERT_EQ(record.warnings.size(), 1u);
        expectMessage(record.warnings[0], fault.warning);
    } else {
        EXPECT_TRUE(record.warnings.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, Faulty, testing::ValuesIn(Faults),
                         [](const auto& info) { return std::string(info.param.name); });

// What the board's loader takes in its stride, or not, and the reader too.
TEST(CassetteReader, ReadsWhatTheBoardForgives)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> characters;
    } cases[] = {
        {"bit 7 of a data character",
         [] {
             // The second digit of $FF, 'F', goes from 0x46 to 0xC6. ExpectGood still wants $FF,
             // so the reader must leave bit 7 out.
             auto c = SampleCharacters;
             c[DataAt + 3] ^= 0x80;
             return c;
         }()},
        {"a damaged sync character",
         [] {
             auto c = SampleCharacters;
             c[50] ^= 0x04;
             return c;
         }()},
        {"five sync characters, fewer than the board needs",
         std::vector<std::uint8_t>(SampleCharacters.begin() + 95, SampleCharacters.end())},
        {"no EOT", std::vector<std::uint8_t>(SampleCharacters.begin(), SampleCharacters.end() - 2)},
    };
    for (const auto& c : cases) {
        const std::vector<CassetteRecord> records =
            test::ReadRecording(test::WriteCharacters(c.characters, 1, 44100), 44100);
        ASSERT_EQ(records.size(), 1u) << c.name;
        ExpectGood(records[0], Sample, 0x0200, 0x01, 1);
        EXPECT_TRUE(records[0].warnings.empty()) << c.name;
    }
}

TEST(CassetteReader, FindsEveryRecordOfARecording)
{
    // The edges are in here: a record with no data, IDs on both sides of $80 and up to $FE, the
    // highest the writer takes, and 20 bytes from $FFEC, whose last one lands on $FFFF.
    const struct {
        std::vector<std::uint8_t> bytes;
        std::uint16_t address;
        tape::CassetteWriteOptions options;
    } written[] = {
        {{0xA9, 0x01}, 0x0200, {0x01, 1, 44100}}, {Sample, 0x1000, {0x02, 3, 44100}}, {{}, 0x0300, {0x7F, 1, 44100}},
        {{0xEA}, 0x17F0, {0x80, 2, 44100}},       {Sample, 0xFFEC, {0xFE, 2, 44100}},
    };
    std::vector<std::vector<float>> parts;
    std::vector<double> starts;
    double seconds = 0.0;
    for (const auto& w : written) {
        parts.push_back(test::WriteRecord(w.bytes, w.address, w.options));
        // Each part opens with half a second of silence, so its record starts 0.5 s after all the
        // parts before it.
        starts.push_back(seconds + 0.5);
        seconds += static_cast<double>(parts.back().size()) / 44100;
    }
    const std::vector<CassetteRecord> records = test::ReadRecording(test::Concatenate(parts), 44100);
    ASSERT_EQ(records.size(), std::size(written));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectGood(records[i], written[i].bytes, written[i].address, written[i].options.id, written[i].options.speed);
        EXPECT_NEAR(records[i].startSeconds, starts[i], 0.01);
    }
}

// A recording made over another one: the next leader begins in the middle of a record.
TEST(CassetteReader, ANewLeaderEndsARecordThatBrokeOff)
{
    // 107 + 13 characters: the first record stops after 6 whole bytes and one digit of the
    // seventh.
    std::vector<std::uint8_t> characters(SampleCharacters.begin(), SampleCharacters.begin() + DataAt + 13);
    const std::size_t secondAt = characters.size();
    const std::uint8_t bytes[] = {0x4C, 0x00, 0x02};
    const std::vector<std::uint8_t> second = tape::CassetteRecordCharacters(bytes, 3, 0x0400, 0x09);
    characters.insert(characters.end(), second.begin(), second.end());
    // All the characters go out in one run, with no silence between the records, so only the new
    // sync characters can tell the reader that the first one is over.
    const std::vector<CassetteRecord> records = test::ReadRecording(test::WriteCharacters(characters, 1, 44100), 44100);
    ASSERT_EQ(records.size(), 2u);
    ASSERT_TRUE(records[0].problem);
    EXPECT_EQ(records[0].bytes.size(), 6u);
    EXPECT_NE(records[0].problem->find("Record 01 at $0200 is cut off at "), std::string::npos) << *records[0].problem;
    // The break is placed where the second leader begins, although the reader can know of it only
    // after some of its sync characters.
    EXPECT_NEAR(TimeIn(*records[0].problem), test::CharacterStart(characters, secondAt, 1, 44100), 0.015);
    ExpectGood(records[1], {0x4C, 0x00, 0x02}, 0x0400, 0x09, 1);
}

// A damaged float file may hold samples that are no numbers.
TEST(CassetteReader, ReadsOnAfterSamplesThatAreNoNumbers)
{
    std::vector<float> samples = test::WriteRecord(Sample, 0x0200, {0x01, 3, 44100});
    // All three lie in the half second of silence before the record, 22050 samples long. A NaN
    // stays one in each sum it enters, so a running level that took it in would spoil the record
    // that follows.
    samples[1000] = std::numeric_limits<float>::quiet_NaN();
    samples[2000] = std::numeric_limits<float>::infinity();
    samples[3000] = -std::numeric_limits<float>::infinity();
    const std::vector<CassetteRecord> records = test::ReadRecording(samples, 44100);
    ASSERT_EQ(records.size(), 1u);
    ExpectGood(records[0], Sample, 0x0200, 0x01, 3);
}

TEST(CassetteReader, FindsNothingInNoiseOrSilence)
{
    // A minute of noise gives chance many tries at a false start mark; the fixed seed keeps the
    // result the same from run to run.
    const std::vector<float> noise = test::AddNoise(std::vector<float>(60 * 44100), 0.3, 11);
    EXPECT_TRUE(test::ReadRecording(noise, 44100).empty());
    const std::vector<float> hum =
        test::Amplify(test::Round(test::AddNoise(std::vector<float>(60 * 44100), 0.5, 12), 44100, 3000), 1, 0.1);
    EXPECT_TRUE(test::ReadRecording(hum, 44100).empty());
}

// Chunks of any size give the same records as the whole recording at once.
TEST(CassetteReader, ChunksChangeNothing)
{
    std::vector<float> broken = test::Round(test::WriteRecord(Sample, 0x0300, {0x06, 3, 22050}), 22050, 5000);
    // From 3.0 to 3.1 s at 22050 Hz, which falls among the data of this record at speed 3. The
    // recording thus has one good record and one with a problem, and both kinds are compared.
    std::fill(broken.begin() + 66150, broken.begin() + 68355, 0.0f);
    const std::vector<float> mono = test::Concatenate({test::WriteRecord(Sample, 0x0200, {0x05, 2, 22050}), broken});
    const std::vector<float> recording = test::Interleave(mono, std::vector<float>(mono.size(), 0.001f));
    const auto whole = test::ReadRecording(recording, 22050, 2, recording.size());
    ASSERT_EQ(whole.size(), 2u);
    ASSERT_TRUE(whole[1].problem);
    for (const std::size_t chunk : {1, 7, 4096}) {
        const auto chunked = test::ReadRecording(recording, 22050, 2, chunk);
        ASSERT_EQ(chunked.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(chunked[i].bytes, whole[i].bytes);
            EXPECT_EQ(chunked[i].problem, whole[i].problem);
            // Compared without a tolerance: the times may not depend in the least on where a chunk
            // ends, not even by rounding.
            EXPECT_EQ(chunked[i].startSeconds, whole[i].startSeconds);
            EXPECT_EQ(chunked[i].endSeconds, whole[i].endSeconds);
        }
    }
}

TEST(CassetteReader, CountsTheSecondsFed)
{
    tape::CassetteReader reader(48000, 2);
    const std::vector<float> frames(2 * 12000);
    // The count is in frames, not in samples: 24000 floats in two channels are 12000 frames. Both
    // calls add up to 18000 frames, and 18000 / 48000 = 0.375 s.
    reader.Feed(frames.data(), 12000);
    reader.Feed(frames.data(), 6000);
    EXPECT_DOUBLE_EQ(reader.Seconds(), 0.375);
}

TEST(CassetteReader, RefusesWhatItCannotRead)
{
    const struct {
        int rate, channels;
        const char* expected;
    } cases[] = {
        {7999, 1, "8000 to 96000 Hz, not 7999"},
        {96001, 1, "8000 to 96000 Hz, not 96001"},
        {44100, 0, "1 to 8 channels, not 0"},
        {44100, 9, "1 to 8 channels, not 9"},
    };
    for (const auto& c : cases) {
        try {
            tape::CassetteReader reader(c.rate, c.channels);
            // Reached only when the constructor does not throw. An exception of another type
            // passes the catch and fails the test too.
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

}  // namespace
