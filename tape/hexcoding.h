#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Hex digits of the paper tape format. Everything here is inline: the
// converters call these once per character of a tape.
namespace zelto {

// The four digit characters of a 16-bit field in writing order:
// element 0 is the most significant digit.
using Hex4T = std::array<char, 4>;

// The digit of the low nibble of Data: 0-9, then A-F.
constexpr char HexToChar(std::uint8_t Data)
{
    return "0123456789ABCDEF"[Data & 0x0F];
}

constexpr void ConvertToHex(char& LowHex, char& HighHex, std::uint8_t Data)
{
    LowHex = HexToChar(Data % 16);
    HighHex = HexToChar(Data / 16);
}

// Only the low 16 bits of Number appear.
constexpr void ConvertLongToHex(std::int32_t Number, Hex4T& Hex4)
{
    ConvertToHex(Hex4[1], Hex4[0], static_cast<std::uint8_t>(Number / 256));
    ConvertToHex(Hex4[3], Hex4[2], static_cast<std::uint8_t>(Number % 256));
}

namespace detail {

inline constexpr std::uint8_t NotAHexDigit = 0xFF;

// The value of each character as a digit of a tape, or NotAHexDigit: one
// look-up instead of a chain of comparisons, since the reader asks this
// for every digit of a tape.
inline constexpr std::array<std::uint8_t, 256> HexDigitValue = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'A' && c <= 'F';
        table[static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(digit ? c - '0' : letter ? c - 'A' + 10 : NotAHexDigit);
    }
    return table;
}();

}  // namespace detail

// Upper-case digits only: a lower-case letter is no hex digit on a tape.
constexpr bool CheckHex(char HexChar)
{
    return detail::HexDigitValue[static_cast<unsigned char>(HexChar)] != detail::NotAHexDigit;
}

// Meant for characters that passed CheckHex; others give NotAHexDigit.
constexpr std::uint8_t ConvertFromHex(char HexChar)
{
    return detail::HexDigitValue[static_cast<unsigned char>(HexChar)];
}

// Byte holds the packed value when both are digits, else 0; returns validity.
constexpr bool PackHex(char LowHex, char HighHex, std::uint8_t& Byte)
{
    const std::uint8_t low = ConvertFromHex(LowHex);
    const std::uint8_t high = ConvertFromHex(HighHex);
    if (low == detail::NotAHexDigit || high == detail::NotAHexDigit) {
        Byte = 0;
        return false;
    }
    Byte = static_cast<std::uint8_t>(low + 16 * high);
    return true;
}

}  // namespace zelto
