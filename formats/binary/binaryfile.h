#pragma once

#include "formats/filekinds.h"

// The raw binary: the bytes of one block, its address given from outside.
namespace zelto {

bool ReadBinaryFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                    std::vector<std::string>& notes, std::string& failure);

// One block as it is; several only with a fill for the gaps.
bool WriteBinaryFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                     std::vector<std::string>& notes, std::string& failure);

// The bytes of a kind that holds one run: the image's one block, or all its
// blocks with the gaps filled. Nothing, with failure naming the first gap,
// for several blocks without a fill; kindName names the kind.
std::optional<std::vector<std::uint8_t>> OneRun(const MemoryImage& image, const WriteOptions& options,
                                                const char* kindName, std::vector<std::string>& notes,
                                                std::string& failure);

}  // namespace zelto
