#pragma once

#include "formats/cassette/cassetterecord.h"
#include "formats/filekinds.h"

// Cassette recordings and MAME's container as kinds of file: a record a
// block.
namespace zelto {

// Every good record of the recording (or the first, or the one with
// options.id), each a block; the log's notes say what was found and passed
// over.
bool ReadRecordingFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                       std::vector<std::string>& notes, std::string& failure);

// A record a block, the IDs counting up from options.id, else the one read,
// else 01.
bool WriteRecordingFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                        std::vector<std::string>& notes, std::string& failure);

bool ReadKimContainerFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                          std::vector<std::string>& notes, std::string& failure);

bool WriteKimContainerFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                           std::vector<std::string>& notes, std::string& failure);

// What the log says of a record found on a recording: "ID 01, $0200-$02C7,
// 200 bytes, speed 1, at 0.52 s".
std::string RecordText(const tape::CassetteRecord& record);

// The message for a recording of seconds with no record on it.
std::string NoRecordFailure(const std::string& path, double seconds);

}  // namespace zelto
