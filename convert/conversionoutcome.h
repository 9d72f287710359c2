#pragma once

#include <cstdint>
#include <optional>

namespace zelto {

// What a conversion did: whether it finished, and where the tape it read
// starts. The start address is there once a tape was read to its end
// record, even when writing the image out failed afterwards.
struct ConversionOutcome {
    bool finished = false;
    std::optional<std::int32_t> tapeStartAddr;
};

}  // namespace zelto
