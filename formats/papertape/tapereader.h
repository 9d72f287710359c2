#pragma once

#include "files/bufferedfile.h"
#include "formats/memoryimage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The paper tape's reader: records checked one by one, their data bytes
// written out as they pass.
namespace zelto {

// Reads the tape's records up to and including the end record and writes
// the data bytes they carry to image; tapeName stands for the tape in the
// messages. startAddr gets the address of the first data record. False,
// with the message in failure, at the first fault; nothing after the end
// record is read.
bool ReadPaperTape(const std::string& tapeName, InputByteFile& tape, OutputByteFile& image,
                   std::int32_t& startAddr, std::string& failure);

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
