#pragma once

#include "formats/filekinds.h"

#include <string>
#include <string_view>

// Intel HEX: records of hex digits a line, each ":", a count, an address,
// a type, the data and a checksum. The board's 64 KiB need no extended
// addresses; records that give them are taken while they stay inside.
namespace zelto {

// Reads the records of text into image, name standing for the file in the
// messages: data (00), the end (01), extended segment and linear
// addresses (02, 04) and start addresses (03, 05) within the 64 KiB. False,
// with the message naming the line, at the first fault.
bool ReadIntelHexText(std::string_view text, const std::string& name, MemoryImage& image, std::string& failure);

// Appends image to text: 16 bytes a data record, a start address record
// (05) when the image names its start, and the end record.
bool WriteIntelHexText(const MemoryImage& image, std::string& text, std::string& failure);

// Whether every line of text is blank or an Intel HEX record.
bool RecognizesIntelHex(std::string_view text);

bool ReadIntelHexFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                      std::vector<std::string>& notes, std::string& failure);

bool WriteIntelHexFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                       std::vector<std::string>& notes, std::string& failure);

}  // namespace zelto
