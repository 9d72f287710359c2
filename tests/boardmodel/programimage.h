#pragma once

#include <cstdint>
#include <vector>

// A 6502 program of the tests' own, assembled with the build: where it
// goes and its bytes.
namespace zelto::test {

struct ProgramImage {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
};

}  // namespace zelto::test
