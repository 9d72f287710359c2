// The writer's recordings as the board's loader takes them, through a model
// of it (boardloader.h), and the record's layout.

#include "boardloader.h"
#include "cassetteaudio.h"
#include "formats/cassette/cassettewriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

namespace {

using namespace zelto;

std::vector<std::uint8_t> Counting(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

class BoardLoadsWriter : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(BoardLoadsWriter, WithMargin)
{
    const auto [speed, rate] = GetParam();
    const std::vector<std::uint8_t> bytes = Counting(200);
    const tape::CassetteWriteOptions options{0x2C, speed, rate};
    const test::BoardLoad load = test::LoadOnBoard(test::WriteRecord(bytes, 0x0200, options), rate, 0x2C);
    ASSERT_TRUE(load.success);
    EXPECT_EQ(load.address, 0x0200);
    EXPECT_EQ(load.bytes, bytes);
    // The loader's timer counts in 64 us steps; a bit needs a few of them to
    // stay clear of the other reading when the tape's speed wanders. The
    // dump's own recording measures 34 on the board.
    const int leastMargin[] = {34, 14, 8};
    EXPECT_GE(load.smallestMargin, leastMargin[speed - 1]);
    EXPECT_GT(load.shortestHighSeconds, 0.5e-3);
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndRates, BoardLoadsWriter,
                         testing::Combine(testing::Values(1, 2, 3), testing::Values(22050, 44100, 48000, 96000)));

TEST(CassetteWriter, BoardSkipsARecordWithAnotherId)
{
    const test::BoardLoad load =
        test::LoadOnBoard(test::WriteRecord(Counting(3), 0x0300, {0x01, 1, 44100}), 44100, 0x02);
    EXPECT_FALSE(load.found);
}

// 200 bytes take the dump 30.37 s; the faster layouts about a half and a third of it.
TEST(CassetteWriter, LastsAsLongAsTheBoardsDumpAtItsSpeed)
{
    const struct {
        int speed;
        double low, high;
    } cases[] = {{1, 30.27, 30.47}, {2, 30.37 / 2.2, 30.37 / 1.9}, {3, 30.37 / 3.1, 30.37 / 2.9}};
    for (const auto& c : cases) {
        const double seconds =
            static_cast<double>(test::WriteRecord(Counting(200), 0x0200, {0x01, c.speed, 44100}).size()) / 44100 -
            1.0;  // leader and trailer silence
        EXPECT_GT(seconds, c.low) << "speed " << c.speed;
        EXPECT_LT(seconds, c.high) << "speed " << c.speed;
    }
}

TEST(CassetteWriter, RecordCharacters)
{
    const std::uint8_t bytes[] = {0x12, 0xAB};
    const std::vector<std::uint8_t> characters = tape::CassetteRecordCharacters(bytes, 2, 0x0201, 0x05);
    ASSERT_EQ(characters.size(), 100u + 18u);
    EXPECT_EQ(std::vector<std::uint8_t>(characters.begin(), characters.begin() + 100),
              std::vector<std::uint8_t>(100, 0x16));
    // The checksum: 01 + 02 + 12 + AB = 00C0, low byte first.
    EXPECT_EQ(std::string(characters.begin() + 100, characters.end()), std::string("*050102" "12AB/C000\x04\x04"));
}

TEST(CassetteWriter, RefusesWhatTheBoardCannotLoad)
{
    const std::uint8_t bytes[] = {1, 2};
    const struct {
        tape::CassetteWriteOptions options;
        std::uint16_t address;
        std::size_t count;
        const char* expected;
    } cases[] = {
        {{0x01, 0, 44100}, 0x0200, 2, "speed must be 1, 2 or 3, not 0"},
        {{0x01, 4, 44100}, 0x0200, 2, "speed must be 1, 2 or 3, not 4"},
        {{0x00, 1, 44100}, 0x0200, 2, "ID must be 01 to FE: the board's loader takes 00"},
        {{0xFF, 1, 44100}, 0x0200, 2, "ID must be 01 to FE: the board's loader takes FF"},
        {{0x01, 1, 7999}, 0x0200, 2, "8000 to 96000 Hz, not 7999"},
        {{0x01, 1, 96001}, 0x0200, 2, "8000 to 96000 Hz, not 96001"},
        {{0x01, 1, 44100}, 0xFFFF, 2, "2 bytes from $FFFF"},
    };
    for (const auto& c : cases) {
        test::SampleBuffer sink;
        try {
            tape::WriteCassette(bytes, c.count, c.address, c.options, sink);
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
        EXPECT_TRUE(sink.Samples().empty());
    }
    test::SampleBuffer sink;
    tape::WriteCassette(bytes, 1, 0xFFFF, {0x01, 1, 44100}, sink);
    EXPECT_FALSE(sink.Samples().empty());
}

}  // namespace
