/*
 * Pins down how bytes and sixteen-bit values become upper-case hex digits and how digits are read
 * back. PutHex2, PutHex4 and Hex4Text write, CheckHex and ParseHex2 read, and the last test sends
 * all 256 byte values through both directions. ConvertToHex and PackHex take the low digit as
 * their first argument, the reverse of ParseHex2, which has a test of its own.
 */
#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"

#include <gtest/gtest.h>

#include <string>

namespace zelto {
namespace {

std::string Hex2Text(std::uint8_t value)
{
    // Room for the two digits alone, hence the explicit length below; PutHex2 returns the position
    // just after them.
    char digits[2];
    EXPECT_EQ(PutHex2(digits, value), digits + 2);
    return std::string(digits, 2);
}

TEST(PaperTapeFormat, HexToCharUsesTheLowNibbleOnly)
{
    EXPECT_EQ(HexToChar(0), '0');
    EXPECT_EQ(HexToChar(9), '9');
    EXPECT_EQ(HexToChar(10), 'A');
    EXPECT_EQ(HexToChar(15), 'F');
    // 26 is 0x1A, of which the low nibble A counts.
    EXPECT_EQ(HexToChar(26), 'A');
    EXPECT_EQ(HexToChar(0xFF), 'F');
}

TEST(PaperTapeFormat, ByteIsWrittenHighDigitFirst)
{
    EXPECT_EQ(Hex2Text(0xA9), "A9");
    EXPECT_EQ(Hex2Text(0x0E), "0E");
    EXPECT_EQ(Hex2Text(0x00), "00");
    EXPECT_EQ(Hex2Text(0xFF), "FF");
}

TEST(PaperTapeFormat, SixteenBitFieldHasLeadingZerosAndOnlyTheLowSixteenBits)
{
    EXPECT_EQ(Hex4Text(0x0200), "0200");
    EXPECT_EQ(Hex4Text(0x01FF), "01FF");
    EXPECT_EQ(Hex4Text(0), "0000");
    EXPECT_EQ(Hex4Text(0xFFFF), "FFFF");
    EXPECT_EQ(Hex4Text(0x12345), "2345");
    char digits[4];
    EXPECT_EQ(PutHex4(digits, 0x010E), digits + 4);
    EXPECT_EQ(std::string(digits, 4), "010E");
}

TEST(PaperTapeFormat, CheckHexAcceptsUpperCaseDigitsOnly)
{
    for (char c : std::string("0123456789ABCDEF"))
        EXPECT_TRUE(CheckHex(c)) << c;
    // Includes the direct ASCII neighbours of the accepted ranges: '/' and ':' around the digits,
    // '@' and 'G' around A to F.
    for (char c : std::string("abcdefGZ;/:@`\r\n "))
        EXPECT_FALSE(CheckHex(c)) << c;
    EXPECT_FALSE(CheckHex('\0'));
    // 0xC1 is 'A' (0x41) with the top bit set, a negative value where char is signed.
    EXPECT_FALSE(CheckHex(static_cast<char>(0xC1)));
}

TEST(PaperTapeFormat, ByteIsReadHighDigitFirst)
{
    std::uint8_t byte = 0x55;
    EXPECT_TRUE(ParseHex2('0', 'E', byte));
    EXPECT_EQ(byte, 0x0E);
    EXPECT_TRUE(ParseHex2('E', '0', byte));
    EXPECT_EQ(byte, 0xE0);
    EXPECT_TRUE(ParseHex2('F', 'F', byte));
    EXPECT_EQ(byte, 0xFF);
}

TEST(PaperTapeFormat, ReadingRejectsAnyNonDigit)
{
    for (const auto& [high, low] : {std::pair{'0', 'g'}, {'g', '0'}, {'1', 'a'}, {'1', 'G'}, {'0', ';'}, {';', '0'},
                                    {'\xFF', '0'}, {'0', '\xFF'}}) {
        // Starts at a nonzero value so that the clearing to 0 on failure shows.
        std::uint8_t byte = 0x55;
        EXPECT_FALSE(ParseHex2(high, low, byte)) << high << low;
        EXPECT_EQ(byte, 0);
    }
}

TEST(PaperTapeFormat, FormatRoutinesTakeTheLowDigitFirst)
{
    char low = 0;
    char high = 0;
    ConvertToHex(low, high, 0xA9);
    EXPECT_EQ(high, 'A');
    EXPECT_EQ(low, '9');
    Hex4T hex4{};
    ConvertLongToHex(0x12345, hex4);
    EXPECT_EQ(std::string(hex4.begin(), hex4.end()), "2345");
    std::uint8_t byte = 0x55;
    // 'E' is the low digit here, so the byte is 0x0E, where ParseHex2 gives 0xE0.
    EXPECT_TRUE(PackHex('E', '0', byte));
    EXPECT_EQ(byte, 0x0E);
    EXPECT_TRUE(PackHex('0', 'E', byte));
    EXPECT_EQ(byte, 0xE0);
    EXPECT_FALSE(PackHex('g', '0', byte));
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(ConvertFromHex('A'), 10);
    EXPECT_EQ(ConvertFromHex('9'), 9);
}

TEST(PaperTapeFormat, EveryByteSurvivesTheRoundTrip)
{
    for (int value = 0; value < 256; ++value) {
        const std::string digits = Hex2Text(static_cast<std::uint8_t>(value));
        std::uint8_t back = 0;
        ASSERT_TRUE(ParseHex2(digits[0], digits[1], back));
        EXPECT_EQ(back, value);
    }
}

}  // namespace
}  // namespace zelto
