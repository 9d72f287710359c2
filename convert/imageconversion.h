#pragma once

#include "convert/conversionoptions.h"
#include "convert/conversionoutcome.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"

#include <string>

namespace zelto {

// Converts InputFileName to OutputFileName through a memory image: the
// input's kind reads it, the output's writes it. The log names each block
// and what the file says of itself; a failure shows one message and writes
// nothing.
ConversionOutcome ConvertImage(const SelectionState& selection, const ConversionOptions& options, Reporter& reporter);

// Logs what the file at path holds: for a recording each record (its ID,
// address range, length, speed and place, and whether its checksum
// holds), for every other kind its blocks and the start address it names.
// False, with a message for each record that cannot be used, when one
// cannot, when there is none, or when the file cannot be read.
bool ListFile(const std::string& path, Reporter& reporter);

}  // namespace zelto
