#pragma once

#include <array>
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
    const std::uint8_t nibble = Data & 0x0F;
    return static_cast<char>(nibble < 10 ? '0' + nibble : nibble + 0x37);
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

// Upper-case digits only: a lower-case letter is no hex digit on a tape.
constexpr bool CheckHex(char HexChar)
{
    return (HexChar >= '0' && HexChar <= '9') || (HexChar >= 'A' && HexChar <= 'F');
}

// Meant for characters that passed CheckHex.
constexpr std::uint8_t ConvertFromHex(char HexChar)
{
    const int code = static_cast<unsigned char>(HexChar);
    return static_cast<std::uint8_t>(code >= 'A' && code <= 'Z' ? code - 0x41 + 10 : code - 0x30);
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
