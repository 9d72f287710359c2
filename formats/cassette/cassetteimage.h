#pragma once

#include <cstdint>
#include <vector>

namespace zelto::tape {

// A program as one cassette record carries it: the bytes, the address of
// the first, and the record's ID.
struct CassetteImage {
    std::uint16_t address = 0;
    std::uint8_t id = 0;
    std::vector<std::uint8_t> bytes;
};

}  // namespace zelto::tape
