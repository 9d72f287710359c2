#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

// Look-ups instead of chains of comparisons: the reader asks these for
// every digit of a tape.
inline constexpr std::array<bool, 256> IsHexDigit = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    return table;
}();

inline constexpr std::array<std::uint8_t, 256> DigitValue = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c - 0x41 + 10 : c - 0x30);
    return table;
}();

}  // namespace detail

// The four digits of a 16-bit field as text, for the log lines.
inline std::string Hex4Text(std::int32_t Number)
{
    Hex4T hex4{};
    ConvertLongToHex(Number, hex4);
    return std::string(hex4.begin(), hex4.end());
}

// Upper-case digits only: a lower-case letter is no hex digit on a tape.
constexpr bool CheckHex(char HexChar)
{
    return detail::IsHexDigit[static_cast<unsigned char>(HexChar)];
}

// Meant for characters that passed CheckHex.
constexpr std::uint8_t ConvertFromHex(char HexChar)
{
    return detail::DigitValue[static_cast<unsigned char>(HexChar)];
}

// Byte holds the packed value when both are digits, else 0; returns validity.
constexpr bool PackHex(char LowHex, char HighHex, std::uint8_t& Byte)
{
    if (!CheckHex(LowHex) || !CheckHex(HighHex)) {
        Byte = 0;
        return false;
    }
    Byte = static_cast<std::uint8_t>(ConvertFromHex(LowHex) + 16 * ConvertFromHex(HighHex));
    return true;
}

}  // namespace zelto
