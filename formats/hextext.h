#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Bytes and 16-bit fields as upper-case hex digits, high digit first: the
// text of every kind's records and of the log lines. Everything here is
// inline: the readers and writers use it for every character of a file.
namespace zelto {

namespace detail {

inline constexpr std::uint8_t NoDigit = 0xFF;

// Look-ups instead of chains of comparisons: the readers ask for every
// digit of a file, the writers for every byte.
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
    constexpr const char* digits = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> table{};
    for (int value = 0; value < 256; ++value)
        table[static_cast<std::size_t>(value)] = {digits[value >> 4], digits[value & 0x0F]};
    return table;
}();

}  // namespace detail

// A byte as two digits at out, high digit first; returns the position after them.
constexpr char* PutHex2(char* out, std::uint8_t value)
{
    out[0] = detail::ByteDigits[value][0];
    out[1] = detail::ByteDigits[value][1];
    return out + 2;
}

// The low 16 bits of value as four digits at out; returns the position after them.
constexpr char* PutHex4(char* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out = PutHex2(out, static_cast<std::uint8_t>(bits >> 8));
    return PutHex2(out, static_cast<std::uint8_t>(bits));
}

// The byte that the digits high and low stand for; false, with value 0,
// when either is no digit. Upper-case digits only.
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
    char digits[4];
    PutHex4(digits, Number);
    return std::string(digits, 4);
}

}  // namespace zelto
