#pragma once

#include "formats/filekinds.h"

#include <optional>
#include <string>
#include <vector>

// Images read from and written to files of any kind, for callers that
// hold them in memory (the board link), with the conversions' messages
// and their care for an existing output.
namespace zelto {

// Why output could not be created, in the message its kind gives, with the
// system's reason where that names none; nothing when it can. Nothing is
// left behind, and an existing output stays as it is. So that work that
// takes long (a receive) fails before it starts.
std::optional<std::string> OutputCreateProblem(const std::string& output);

// Reads the file at path as its kind says into image, with the log's notes.
bool ReadImageFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                   std::vector<std::string>& notes, std::string& failure);

// Writes image to output as its kind says. The output takes its name only
// when all of it is written; until then an existing one stays. False, with
// the conversions' message in failure, when it cannot.
bool WriteImageFile(const MemoryImage& image, const std::string& output, const WriteOptions& options,
                    std::vector<std::string>& notes, std::string& failure);

}  // namespace zelto
