#pragma once

#include "bufferedfile.h"
#include "nativefile.h"
#include "reporter.h"
#include "selectionstate.h"

#include <functional>
#include <string>

namespace zelto {

// The message for an output that cannot be created, from its name and the
// system's error number.
using CreateFailureText = std::string (*)(const std::string& path, int errorNumber);

// Moves the bytes from input to output. Returns false when it stopped at a
// failure, with failure holding its message; a failed write needs none,
// since the output remembers it.
using ConversionBody = std::function<bool(InputByteFile& input, OutputByteFile& output, std::string& failure)>;

// One conversion from start to end: opens InputFileName in inputMode,
// creates OutputFileName, runs body, writes out what is buffered and closes
// both files, the output first. Then shows the one message of the first
// failure, if any, and returns whether all went through. A write error
// that shows only now still counts first: the bytes in the buffer were
// written before anything body stopped at.
bool RunConversion(const SelectionState& selection, Reporter& reporter, FileMode inputMode,
                   CreateFailureText createFailure, const ConversionBody& body);

}  // namespace zelto
