#pragma once

#include "convert/conversionoutcome.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"

namespace zelto {

// Checks the paper tape InputFileName record by record and writes the data
// bytes it carries to OutputFileName. Logs the start address found in it.
ConversionOutcome ConvertToBinary(const SelectionState& selection, Reporter& reporter);

}  // namespace zelto
