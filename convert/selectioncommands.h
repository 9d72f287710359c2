#pragma once

#include "convert/cassetteconversion.h"
#include "convert/conversionoutcome.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"

#include <string>

namespace zelto {

// The extension of the path's last component, without its dot, in upper
// case; empty when the name has no dot.
std::string TypeTagOf(const std::string& path);

// What choosing an input or an output file does to the selection and the log.
void SelectInputFile(SelectionState& selection, const std::string& path, Reporter& reporter);
void SelectOutputFile(SelectionState& selection, const std::string& path, Reporter& reporter);

// Convert: checks the selection, then runs the conversion that the input's
// type tag asks for, or, when either side is a cassette, the one between
// the two kinds with cassette's options.
ConversionOutcome ConvertSelection(const SelectionState& selection, Reporter& reporter,
                                   const CassetteOptions& cassette = {});

}  // namespace zelto
