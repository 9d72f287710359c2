#pragma once

#include "convert/reporter.h"
#include "convert/selectionstate.h"
#include "files/bufferedfile.h"
#include "files/filemessages.h"

#include <functional>
#include <string>

namespace zelto {

// The steps that open a conversion's files, one pair for each direction.
// Each returns false, with failure holding its message, when it cannot.
using OpenInputStep = bool (*)(const SelectionState& selection, InputByteFile& input, std::string& failure);
using CreateOutputStep = bool (*)(const SelectionState& selection, OutputByteFile& output, std::string& failure);

// What the steps of both directions do: open InputFileName in mode, or
// create OutputFileName, with the message from failureText, which the
// binary image's needs the system's error number for.
bool OpenConversionInput(const SelectionState& selection, InputByteFile& input, FileMode mode, std::string& failure);
bool CreateConversionOutput(const SelectionState& selection, OutputByteFile& output, CreateFailureText failureText,
                            std::string& failure);

// Moves the bytes from input to output. Returns false when it stopped at a
// failure, with failure holding its message; a failed write needs none,
// since the output remembers it.
using ConversionBody = std::function<bool(InputByteFile& input, OutputByteFile& output, std::string& failure)>;

// One conversion from start to end: opens the input with openInput,
// creates the output with createOutput, runs body, writes out what is
// buffered and closes both files, the output first: kept when body went
// through, else left as it was. Then shows the one
// message of the first failure, if any, and returns whether all went
// through. A write error that shows only now still counts first: the bytes
// in the buffer were written before anything body stopped at.
bool RunConversion(const SelectionState& selection, Reporter& reporter, OpenInputStep openInput,
                   CreateOutputStep createOutput, const ConversionBody& body);

}  // namespace zelto
