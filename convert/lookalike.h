#pragma once

#include "convert/reporter.h"

#include <string>

namespace zelto {

// Warns when the raw binary at path is plainly the text of a kind that
// carries its addresses ("prog.bin looks like Intel HEX; name it prog.hex
// to read it so"): it is still read as the raw binary its name says.
void NoteLookAlike(const std::string& path, Reporter& reporter);

}  // namespace zelto
