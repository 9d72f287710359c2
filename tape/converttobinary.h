#pragma once

#include "reporter.h"
#include "selectionstate.h"

namespace zelto {

// Checks the paper tape InputFileName record by record and writes the data
// bytes it carries to OutputFileName. Logs the start address found in it.
void ConvertToBinary(const SelectionState& selection, Reporter& reporter);

}  // namespace zelto
