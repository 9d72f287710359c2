#pragma once

#include "formats/filekinds.h"

#include <string>
#include <string_view>

// Motorola S-records: records of hex digits a line, each "S" and its type,
// a count, an address, the data and a checksum. The board's 64 KiB take
// S1 records; S2 and S3 are read while their addresses stay inside.
namespace zelto {

// Reads the records of text into image, name standing for the file in the
// messages: the header (S0) as image.header, data (S1 to S3), the counts of
// data records (S5, S6), checked, and the start address that ends the
// records (S7 to S9) as image.start. False, with the message naming the
// line, at the first fault.
bool ReadSRecordText(std::string_view text, const std::string& name, MemoryImage& image, std::string& failure);

// Appends image to text: a header naming the file, 32 bytes a data record
// with addresses of addressBytes (S1 for 2, S2 for 3, S3 for 4), the count
// of them (S5) and the start address (S9, S8 or S7; 0000 when the image
// names none, which the reader takes for none). title is the header's text.
bool WriteSRecordText(const MemoryImage& image, const std::string& title, std::size_t addressBytes, std::string& text,
                      std::string& failure);

// Whether every line of text is blank or an S-record.
bool RecognizesSRecords(std::string_view text);

bool ReadSRecordFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                     std::vector<std::string>& notes, std::string& failure);

// The header names the file: its name without the folders.
bool WriteSRecordFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                      std::vector<std::string>& notes, std::string& failure);

}  // namespace zelto
