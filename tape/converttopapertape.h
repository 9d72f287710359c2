#pragma once

#include "conversionoutcome.h"
#include "papertapeformat.h"
#include "reporter.h"
#include "selectionstate.h"

namespace zelto {

// Writes the binary image InputFileName as a paper tape to OutputFileName,
// numbering the records from StartAddr. Progress goes to the log, each
// failure to one message. At most MaxPaperTapeImageSize bytes fit.
ConversionOutcome ConvertToPaperTape(const SelectionState& selection, Reporter& reporter);

}  // namespace zelto
