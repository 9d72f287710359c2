#pragma once

#include "files/bufferedfile.h"
#include "formats/memoryimage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The paper tape's writer: an image's bytes as data records of
// BytesPerRecord bytes and an end record that counts them.
namespace zelto {

// Writes the bytes of image, up to its end, to tape as records numbered
// from startAddr, then the end record; the names stand for the image and
// the tape in the messages. False, with the message in failure, when the
// image is empty or too large for a tape, or reading or writing fails.
bool WritePaperTape(const std::string& imageName, const std::string& tapeName, std::int32_t startAddr,
                    InputByteFile& image, OutputByteFile& tape, std::string& failure);

// Appends image to tape as ConvertToPaperTape writes it to a file, its
// first byte at startAddr, with the same messages, in which name stands
// for the image. False, with the message in failure, when the image is
// empty or too large for a tape.
bool WritePaperTapeText(std::span<const std::uint8_t> image, std::int32_t startAddr, const std::string& name,
                        std::string& tape, std::string& failure);

// Appends the tape of an image of several blocks to tape: each block's
// records numbered from its own address, then one end record that counts
// them all. A one-block image gives the tape that the function above
// writes for its bytes.
bool WritePaperTapeText(const MemoryImage& image, const std::string& name, std::string& tape, std::string& failure);

// One record of a tape, from its ';' to its last checksum digit: the line
// end is not part of it.
struct PaperTapeRecord {
    std::string text;
    // Where its data bytes go, and how many it holds.
    std::uint16_t address = 0;
    int count = 0;
};

// A tape record by record: the data records in order, then the end record.
struct PaperTapeRecords {
    std::vector<PaperTapeRecord> data;
    std::string end;
};

// The records of the tape that WritePaperTapeText writes for image, with
// its failures; the data records are appended to records.data and the
// end record put in records.end.
bool WritePaperTapeRecords(const MemoryImage& image, const std::string& name, PaperTapeRecords& records,
                           std::string& failure);

}  // namespace zelto
