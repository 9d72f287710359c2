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

// A byte as two digits at out; returns the position after them.
inline char* PutHex2(char* out, std::uint8_t value)
{
    std::memcpy(out, detail::ByteDigits[value].data(), 2);
    return out + 2;
}

// The low 16 bits of value as four digits at out; returns the position after them.
inline char* PutHex4(char* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out = PutHex2(out, static_cast<std::uint8_t>(bits >> 8));
    return PutHex2(out, static_cast<std::uint8_t>(bits));
}

// The byte that the digits high and low stand for; false, with value 0,
// when either is no digit.
constexpr bool ParseHex2(char high, char low, std::uint8_t& value)
{
    const std::uint8_t highValue = detail::DigitValue[static_cast<unsigned char>(high)];
    const std::uint8_t lowValue = detail::DigitValue[static_cast<unsigned char>(low)];
    if ((highValue | lowValue) > 0x0F) {
        value = 0;
        return false;
    }
    value = static_cast<std::uint8_t>(highValue << 4 | lowValue);
    return true;
}

// The four digits of a 16-bit field as text, for the log lines.
inline std::string Hex4Text(std::int32_t Number)
{
    char digits[4];
    PutHex4(digits, Number);
    return std::string(digits, 4);
}

}  // namespace zelto
