#pragma once

#include "formats/filekinds.h"

// The board's paper tape as a kind of file: records at any address.
namespace zelto {

bool ReadPaperTapeFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                       std::vector<std::string>& notes, std::string& failure);

bool WritePaperTapeFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                        std::vector<std::string>& notes, std::string& failure);

}  // namespace zelto
