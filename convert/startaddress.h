#pragma once

#include "convert/reporter.h"
#include "convert/selectionstate.h"

#include <string>

namespace zelto {

inline constexpr const char* DefaultStartAddrText = "$0200";

// Leaving the start address field: stores and logs the address typed, or
// puts the default back. Returns false when the text was rejected, so that
// the caller can reset the field to DefaultStartAddrText.
bool ApplyStartAddressText(SelectionState& selection, const std::string& text, Reporter& reporter);

}  // namespace zelto
