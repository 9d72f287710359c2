#pragma once

#include "formats/memoryimage.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zelto::test {

// An image of one block: the bytes of text at address.
inline MemoryImage OneBlock(const std::string& text, std::uint16_t address, const std::string& origin = "test")
{
    MemoryImage image;
    if (const auto refusal = image.Add(address, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), origin))
        throw std::invalid_argument(*refusal);
    return image;
}

}  // namespace zelto::test
