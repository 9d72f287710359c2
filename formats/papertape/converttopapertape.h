#pragma once

#include "convert/conversionoutcome.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"
#include "formats/memoryimage.h"
#include "formats/papertape/papertapeformat.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelto {

// Writes the binary image InputFileName as a paper tape to OutputFileName,
// numbering the records from StartAddr. Progress goes to the log, each
// failure to one message. At most MaxPaperTapeImageSize bytes fit.
ConversionOutcome ConvertToPaperTape(const SelectionState& selection, Reporter& reporter);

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
