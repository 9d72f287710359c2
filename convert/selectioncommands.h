#pragma once

#include "convert/conversionoptions.h"
#include "convert/conversionoutcome.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"
#include "formats/filekinds.h"

#include <string>

namespace zelto {

// What choosing an input or an output file does to the selection and the log.
void SelectInputFile(SelectionState& selection, const std::string& path, Reporter& reporter);
void SelectOutputFile(SelectionState& selection, const std::string& path, Reporter& reporter);

// Convert: checks the selection, then runs the conversion between the
// input's kind and the output's, with options.
ConversionOutcome ConvertSelection(const SelectionState& selection, Reporter& reporter,
                                   const ConversionOptions& options = {});

}  // namespace zelto
