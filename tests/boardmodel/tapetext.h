#pragma once

#include "formats/hextext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Paper tape records as text, for feeding the board model in tests.
namespace zelto::test {

inline std::string Hex2(std::uint8_t byte)
{
    char digits[2];
    PutHex2(digits, byte);
    return std::string(digits, 2);
}

// A record with its line end.
inline std::string Record(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    auto sum = static_cast<std::uint16_t>(bytes.size() + (address >> 8) + (address & 0xFF));
    // Built piece by piece, for GCC 12's -O3 on MinGW.
    std::string text = ";";
    text += Hex2(static_cast<std::uint8_t>(bytes.size()));
    text += Hex4Text(address);
    for (const std::uint8_t byte : bytes) {
        text += Hex2(byte);
        sum = static_cast<std::uint16_t>(sum + byte);
    }
    return text + Hex4Text(sum) + "\r\n";
}

// Without a line end: a host would send that while the board prints KIM.
inline std::string EndRecord(std::uint16_t records)
{
    return ";00" + Hex4Text(records) + Hex4Text((records >> 8) + (records & 0xFF));
}

}  // namespace zelto::test
