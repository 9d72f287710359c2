#pragma once

#include "files/filemessages.h"
#include "files/nativefile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Whole files for the kinds that are read and written in memory.
namespace zelto {

// The most any kind's file of a program for the board's 64 KiB can need:
// its text, with room to spare for what a reader skips.
inline constexpr std::size_t MaxProgramTextBytes = 16 * 1024 * 1024;

// Reads the file at path, in mode, to its end into bytes, up to limit bytes.
// False, with "Error opening file" or "Error reading file" in failure, when
// it cannot, and with why when the file holds more than limit bytes, where
// reading stops.
bool ReadWholeFile(const std::string& path, FileMode mode, std::string& bytes, std::string& failure,
                   std::size_t limit = MaxProgramTextBytes);

// Writes bytes to the file at path. The output takes its name only when all
// of it is written; until then an existing one stays, unless notes gets
// the note that it is written over in place. False, with createFailure's
// message or "Error writing to file" in failure, when it cannot.
bool WriteWholeFile(std::string_view bytes, const std::string& path, CreateFailureText createFailure,
                    std::vector<std::string>& notes, std::string& failure);

}  // namespace zelto
