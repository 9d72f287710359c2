#pragma once

#include "convert/conversionoutcome.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"

namespace zelto {

// Writes the binary image InputFileName as a paper tape to OutputFileName,
// numbering the records from StartAddr. Progress goes to the log, each
// failure to one message. At most MaxPaperTapeImageSize bytes fit.
ConversionOutcome ConvertToPaperTape(const SelectionState& selection, Reporter& reporter);

}  // namespace zelto
