#pragma once

#include "conversionoutcome.h"
#include "reporter.h"
#include "selectionstate.h"

#include <cstdint>

namespace zelto {

// The format counts records in 16 bits and the writer puts 24 bytes in each.
inline constexpr std::int64_t MaxPaperTapeImageSize = 65535 * 24;

// Writes the binary image InputFileName as a paper tape to OutputFileName,
// numbering the records from StartAddr. Progress goes to the log, each
// failure to one message.
ConversionOutcome ConvertToPaperTape(const SelectionState& selection, Reporter& reporter);

}  // namespace zelto
