/*
 * Tests the loops that turn bytes into hex digits and back while adding the bytes to a running
 * sum. Each test runs once for every form in a list, so the portable and the SSE2 code face the
 * same expectations. Expected digits come from a simple conversion, one byte at a time.
 */
#include "formats/hexrun.h"
#include "formats/papertape/papertapeformat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelto {
namespace {

// The two forms of each loop, where both are built: the one for this
// processor and the plain one must agree on every run.
struct HexRunForm {
    // Shown as part of the test's name.
    const char* name;
    // The count is in bytes, so twice as many digits are read. The sum is added to, and false
    // means a character was no digit.
    bool (*parse)(const unsigned char*, std::size_t, std::uint8_t*, std::int32_t&);
    // Returns the place just after the last digit written.
    char* (*put)(char*, const std::uint8_t*, std::size_t, std::int32_t&);
};

const std::vector<HexRunForm> Forms{
    {"Portable", hexrun::portable::ParseHexBytes, hexrun::portable::PutHexBytes},
#ifdef ZELTO_HEX_RUN_SSE2
    {"Sse2", hexrun::sse2::ParseHexBytes, hexrun::sse2::PutHexBytes},
#endif
};

// The reference result, high digit first. The second call passes the whole byte, so this relies on
// HexToChar using the low four bits alone.
std::string Digits(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (std::uint8_t byte : bytes)
        text += {HexToChar(static_cast<std::uint8_t>(byte >> 4)), HexToChar(byte)};
    return text;
}

class HexRunTest : public ::testing::TestWithParam<HexRunForm> {};

TEST_P(HexRunTest, EveryByteAndEveryLengthBothWays)
{
    std::vector<std::uint8_t> all(256);
    // 97 is odd, so the products modulo 256 are all different and no byte value repeats within a
    // run.
    for (int value = 0; value < 256; ++value)
        all[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(value * 97 + 5);
    // Goes through the lengths 0 to 40 one by one, then 77, 114 and so on up to 225.
    for (std::size_t count = 0; count <= all.size(); count += count < 40 ? 1 : 37) {
        const std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        // Starts at 7 and not 0, to show that the loops add to the sum they are given.
        std::int32_t expectedSum = 7;
        for (std::uint8_t byte : bytes)
            expectedSum += byte;

        std::string written(2 * count, '\0');
        std::int32_t writtenSum = 7;
        EXPECT_EQ(GetParam().put(written.data(), bytes.data(), count, writtenSum), written.data() + 2 * count);
        EXPECT_EQ(written, Digits(bytes)) << count;
        EXPECT_EQ(writtenSum, expectedSum) << count;

        std::vector<std::uint8_t> read(count);
        std::int32_t readSum = 7;
        EXPECT_TRUE(GetParam().parse(reinterpret_cast<const unsigned char*>(written.data()), count, read.data(),
                                     readSum));
        EXPECT_EQ(read, bytes) << count;
        EXPECT_EQ(readSum, expectedSum) << count;
    }
}

// Whatever is no upper-case digit, at any place of a run, fails it: the
// characters just outside both ranges, lower case, and the upper half.
TEST_P(HexRunTest, AnyNonDigitAnywhereFailsTheRun)
{
    const std::vector<std::uint8_t> bytes(24, 0x5A);
    const std::string digits = Digits(bytes);
    // The explicit length keeps the NUL in the string. B0 and C1 are the digits 0 and A with the
    // top bit set, which a loop that ignored that bit would accept.
    for (const char wrong : std::string("/:@Ga;\r \x80\xB0\xC1\xFF\0", 14)) {
        // 24 bytes make 48 places, and the wrong character takes each of them in turn.
        for (std::size_t at = 0; at < digits.size(); ++at) {
            std::string text = digits;
            text[at] = wrong;
            std::vector<std::uint8_t> read(bytes.size());
            std::int32_t sum = 0;
            EXPECT_FALSE(GetParam().parse(reinterpret_cast<const unsigned char*>(text.data()), bytes.size(),
                                          read.data(), sum))
                << "character " << static_cast<int>(static_cast<unsigned char>(wrong)) << " at " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, HexRunTest, ::testing::ValuesIn(Forms),
                         [](const ::testing::TestParamInfo<HexRunForm>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelto
