#pragma once

#include "formats/filekinds.h"

#include <string_view>

// PRG: the load address, low byte first, then the bytes of one block.
namespace zelto {

// Reads the bytes of a PRG into image, name standing for the file in the
// messages.
bool ReadPrgBytes(std::string_view file, const std::string& name, MemoryImage& image, std::string& failure);

// The bytes after the load address, as one block there; they run on to
// $0000 past $FFFF. A file shorter than the load address is refused.
bool ReadPrgFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                 std::vector<std::string>& notes, std::string& failure);

// One block as it is; several only with a fill for the gaps.
bool WritePrgFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                  std::vector<std::string>& notes, std::string& failure);

}  // namespace zelto
