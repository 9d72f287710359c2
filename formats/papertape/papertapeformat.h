#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The KIM-1 paper tape format: records of upper-case hex digits, each
// number high digit first. Everything here is inline: the converters use
// it for every character of a tape.
namespace zelto {

inline constexpr char RecordMark = ';';

// Data bytes in each record the writer makes; the reader takes 1 to 255.
inline constexpr int BytesPerRecord = 24;

// The end record counts the data records in a four-digit field.
inline constexpr std::int64_t MaxRecordCount = 0xFFFF;
inline constexpr std::int64_t MaxPaperTapeImageSize = MaxRecordCount * BytesPerRecord;

// Mark, count, address, data, checksum and CR LF of a data record.
constexpr std::size_t DataRecordLength(std::size_t dataBytes)
{
    return 1 + 2 + 4 + 2 * dataBytes + 4 + 2;
}

// The digit of the low nibble of Data: 0-9, then A-F.
constexpr char HexToChar(std::uint8_t Data)
{
    return "0123456789ABCDEF"[Data & 0x0F];
}

namespace detail {

inline constexpr std::uint8_t NoDigit = 0xFF;

// Look-ups instead of chains of comparisons: the reader asks for every
// digit of a tape, the writer for every byte.
inline constexpr std::array<std::uint8_t, 256> DigitValue = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0')
                                             : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                                                                    : NoDigit;
    }
    return table;
}();

inline constexpr std::array<std::array<char, 2>, 256> ByteDigits = [] {
    std::array<std::array<char, 2>, 256> table{};
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        table[byte] = {HexToChar(static_cast<std::uint8_t>(byte >> 4)), HexToChar(byte)};
    }
    return table;
}();

}  // namespace detail

// Upper-case digits only: a lower-case letter is no hex digit on a tape.
constexpr bool CheckHex(char HexChar)
{
    return detail::DigitValue[static_cast<unsigned char>(HexChar)] != detail::NoDigit;
}

// The value of a digit; meant for characters that passed CheckHex.
constexpr std::uint8_t ConvertFromHex(char HexChar)
{
    return detail::DigitValue[static_cast<unsigned char>(HexChar)];
}

// The format's own routines take the low digit first; the field helpers
// below put them in writing order, so that nothing else has to.
constexpr void ConvertToHex(char& LowHex, char& HighHex, std::uint8_t Data)
{
    HighHex = detail::ByteDigits[Data][0];
    LowHex = detail::ByteDigits[Data][1];
}

// Byte holds the packed value when both are digits, else 0; returns validity.
constexpr bool PackHex(char LowHex, char HighHex, std::uint8_t& Byte)
{
    const std::uint8_t lowValue = ConvertFromHex(LowHex);
    const std::uint8_t highValue = ConvertFromHex(HighHex);
    if ((highValue | lowValue) > 0x0F) {
        Byte = 0;
        return false;
    }
    Byte = static_cast<std::uint8_t>(highValue << 4 | lowValue);
    return true;
}

// The four digit characters of a 16-bit field in writing order:
// element 0 is the most significant digit.
using Hex4T = std::array<char, 4>;

// Only the low 16 bits of Number appear.
constexpr void ConvertLongToHex(std::int32_t Number, Hex4T& Hex4)
{
    const auto bits = static_cast<std::uint32_t>(Number);
    ConvertToHex(Hex4[1], Hex4[0], static_cast<std::uint8_t>(bits >> 8));
    ConvertToHex(Hex4[3], Hex4[2], static_cast<std::uint8_t>(bits));
}

// A byte as two digits at out, high digit first; returns the position after them.
constexpr char* PutHex2(char* out, std::uint8_t value)
{
    ConvertToHex(out[1], out[0], value);
    return out + 2;
}

// The low 16 bits of value as four digits at out; returns the position after them.
inline char* PutHex4(char* out, std::int32_t value)
{
    Hex4T hex4{};
    ConvertLongToHex(value, hex4);
    std::memcpy(out, hex4.data(), hex4.size());
    return out + hex4.size();
}

// The byte that the digits high and low stand for; false, with value 0,
// when either is no digit.
constexpr bool ParseHex2(char high, char low, std::uint8_t& value)
{
    return PackHex(low, high, value);
}

// The two digits of a byte as text, for the log lines.
inline std::string Hex2Text(std::uint8_t value)
{
    char digits[2];
    PutHex2(digits, value);
    return std::string(digits, 2);
}

// The four digits of a 16-bit field as text, for the log lines.
inline std::string Hex4Text(std::int32_t Number)
{
    Hex4T hex4{};
    ConvertLongToHex(Number, hex4);
    return std::string(hex4.begin(), hex4.end());
}

}  // namespace zelto
