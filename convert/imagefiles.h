#pragma once

#include "files/nativefile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Whole files for callers that hold images and tapes in memory (the board
// link), with the conversions' messages and their care for an existing
// output.
namespace zelto {

// Reads the file at path, in mode (nativefile.h), to its end into bytes.
// False, with "Error opening file" or "Error reading file" in failure,
// when it cannot.
bool ReadWholeFile(const std::string& path, FileMode mode, std::string& bytes, std::string& failure);

// Why output could not be created, in the message the conversions give for
// its kind (a .pap output's or a binary image's); nothing when it can.
// Nothing is left behind, and an existing output stays as it is.
std::optional<std::string> OutputCreateProblem(const std::string& output);

// Writes image to output: as a tape with its first byte at startAddr when
// output is a .pap file, else as it is. The output takes its name only
// when all of it is written; until then an existing one stays. False,
// with the conversions' message in failure, when it cannot.
bool WriteImageFile(std::span<const std::uint8_t> image, std::int32_t startAddr, const std::string& output,
                    std::string& failure);

}  // namespace zelto
