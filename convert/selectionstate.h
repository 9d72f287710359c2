#pragma once

#include "formats/filekinds.h"

#include <cstdint>
#include <string>

namespace zelto {

// The files and the start address the user has chosen so far.
struct SelectionState {
    std::string InputFileName;
    std::string InputExtension;
    std::string OutputFileName;
    std::string OutputExtension;
    std::int32_t StartAddr = DefaultStartAddr;
};

}  // namespace zelto
