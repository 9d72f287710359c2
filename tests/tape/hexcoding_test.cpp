/*
 * Checks the conversions between bytes and upper-case hex digits, first each direction alone and
 * then both together over all 256 byte values. Where two digits are passed, the low one comes
 * first.
 */
#include "hexcoding.h"

#include <gtest/gtest.h>

#include <string>

namespace zelto {
namespace {

TEST(HexCoding, HexToCharUsesTheLowNibbleOnly)
{
    EXPECT_EQ(HexToChar(0), '0');
    EXPECT_EQ(HexToChar(9), '9');
    EXPECT_EQ(HexToChar(10), 'A');
    EXPECT_EQ(HexToChar(15), 'F');
    // 26 is 1A in hex; the upper digit is ignored.
    EXPECT_EQ(HexToChar(26), 'A');
    EXPECT_EQ(HexToChar(0xFF), 'F');
}

TEST(HexCoding, ConvertToHexGivesBothDigits)
{
    char low = 0;
    char high = 0;
    ConvertToHex(low, high, 0xA9);
    EXPECT_EQ(high, 'A');
    EXPECT_EQ(low, '9');
    ConvertToHex(low, high, 0x0E);
    EXPECT_EQ(high, '0');
    EXPECT_EQ(low, 'E');
}

TEST(HexCoding, ConvertLongToHexWritesSixteenBitsWithLeadingZeros)
{
    EXPECT_EQ(Hex4Text(0x0200), "0200");
    EXPECT_EQ(Hex4Text(0x01FF), "01FF");
    EXPECT_EQ(Hex4Text(0), "0000");
    EXPECT_EQ(Hex4Text(0xFFFF), "FFFF");
    // Only the low 16 bits are written, so the leading 1 disappears.
    EXPECT_EQ(Hex4Text(0x12345), "2345");
}

TEST(HexCoding, CheckHexAcceptsUpperCaseDigitsOnly)
{
    for (char c : std::string("0123456789ABCDEF"))
        EXPECT_TRUE(CheckHex(c)) << c;
    // Includes the direct neighbours of both digit ranges: / and : around 0 to 9, @ and G around A
    // to F.
    for (char c : std::string("abcdefGZ;/:@`\r\n "))
        EXPECT_FALSE(CheckHex(c)) << c;
    EXPECT_FALSE(CheckHex('\0'));
    // This is A with the top bit set, negative where char is signed.
    EXPECT_FALSE(CheckHex(static_cast<char>(0xC1)));
}

TEST(HexCoding, PackHexTakesTheHighDigitSecond)
{
    std::uint8_t byte = 0x55;
    EXPECT_TRUE(PackHex('E', '0', byte));
    EXPECT_EQ(byte, 0x0E);
    EXPECT_TRUE(PackHex('0', 'E', byte));
    EXPECT_EQ(byte, 0xE0);
    EXPECT_TRUE(PackHex('F', 'F', byte));
    EXPECT_EQ(byte, 0xFF);
}

TEST(HexCoding, PackHexRejectsAnyNonDigit)
{
    for (const auto& [low, high] : {std::pair{'g', '0'}, {'0', 'g'}, {'a', '1'}, {'G', '1'}, {';', '0'}, {'0', ';'}}) {
        // A value other than zero shows that a failed call clears the byte.
        std::uint8_t byte = 0x55;
        EXPECT_FALSE(PackHex(low, high, byte)) << low << high;
        EXPECT_EQ(byte, 0);
    }
}

TEST(HexCoding, EveryByteSurvivesTheRoundTrip)
{
    for (int value = 0; value < 256; ++value) {
        char low = 0;
        char high = 0;
        ConvertToHex(low, high, static_cast<std::uint8_t>(value));
        std::uint8_t back = 0;
        ASSERT_TRUE(PackHex(low, high, back));
        EXPECT_EQ(back, value);
    }
}

}  // namespace
}  // namespace zelto
