#pragma once

#include "formats/memoryimage.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Images as lists of blocks, and the digits of records, for the tests of
// the kinds that carry their addresses.
namespace zelto::test {

// A block's address and bytes.
using Block = std::pair<std::uint16_t, std::string>;

inline std::vector<Block> BlocksOf(const MemoryImage& image)
{
    std::vector<Block> blocks;
    for (const MemoryBlock& block : image.Blocks())
        blocks.emplace_back(block.address, std::string(block.bytes.begin(), block.bytes.end()));
    return blocks;
}

inline MemoryImage ImageOf(const std::vector<Block>& blocks)
{
    MemoryImage image;
    for (const auto& [address, bytes] : blocks) {
        if (const auto refusal =
                image.Add(address, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "test"))
            throw std::invalid_argument(*refusal);
    }
    return image;
}

// value as digits upper-case hex digits.
inline std::string HexDigits(std::uint64_t value, int digits)
{
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return text;
}

inline std::string HexDigits(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes)
        text += HexDigits(static_cast<unsigned char>(c), 2);
    return text;
}

// The sum of the bytes, in 8 bits.
inline std::uint8_t ByteSum(const std::string& bytes)
{
    std::uint8_t sum = 0;
    for (const char c : bytes)
        sum = static_cast<std::uint8_t>(sum + static_cast<unsigned char>(c));
    return sum;
}

}  // namespace zelto::test
