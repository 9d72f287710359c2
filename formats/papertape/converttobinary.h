#pragma once

#include "convert/conversionoutcome.h"
#include "formats/memoryimage.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// Checks the paper tape InputFileName record by record and writes the data
// bytes it carries to OutputFileName. Logs the start address found in it.
ConversionOutcome ConvertToBinary(const SelectionState& selection, Reporter& reporter);

// What a tape holds: the bytes of its data records in order, and the
// address of the first.
struct TapeContents {
    std::vector<std::uint8_t> image;
    std::int32_t startAddr = 0;
};

// Reads the tape text as ConvertToBinary reads a file, with the same
// checks and the same messages, in which name stands for the file. False,
// with the message in failure, at the first fault.
bool ReadPaperTapeText(std::string_view tape, const std::string& name, TapeContents& contents, std::string& failure);

// Reads a tape whose records may stand at any address, with the checks
// and messages of the function above but for the continuity of the
// addresses: each run of records that follow on becomes a block of image.
// Blocks that overlap are refused, each named by its first record.
bool ReadPaperTapeText(std::string_view tape, const std::string& name, MemoryImage& image, std::string& failure);

}  // namespace zelto
