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

void ExpectGood(const CassetteRecord& record, const std::vector<std::uint8_t>& bytes, std::uint16_t address,
                std::uint8_t id, int speed)
{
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
    if (bits < 32)
        samples = test::Quantize(std::move(samples), bits);
    const std::vector<CassetteRecord> records = test::ReadRecording(samples, rate);
    ASSERT_EQ(records.size(), 1u);
    ExpectGood(records[0], Sample, 0x1780, 0x42, speed);
    EXPECT_NEAR(records[0].startSeconds, 0.5, 0.01);
    // The record ends with its checksum, before the EOT characters and the trailer.
    const double seconds = static_cast<double>(samples.size()) / rate;
    EXPECT_LT(records[0].endSeconds, seconds - 0.5);
    EXPECT_GT(records[0].endSeconds, seconds - 0.5 - 0.15 / speed);
}

INSTANTIATE_TEST_SUITE_P(SpeedsRatesFormats, RoundTrip,
                         testing::Combine(testing::Values(1, 2, 3),
                                          testing::Values(8000, 11025, 22050, 44100, 48000, 96000),
                                          testing::Values(8, 16, 24, 32)));

}  // namespace
