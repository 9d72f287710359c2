#pragma once

#include <cstdint>
#include <string>

namespace zelto {

// Type tag of a paper tape file; every other tag marks a binary image.
inline constexpr const char* PaperTape = "PAP";

inline constexpr std::int32_t DefaultStartAddr = 0x0200;

// The files and the start address the user has chosen so far.
struct SelectionState {
    std::string InputFileName;
    std::string InputExtension;
    std::string OutputFileName;
    std::string OutputExtension;
    std::int32_t StartAddr = DefaultStartAddr;
};

}  // namespace zelto
