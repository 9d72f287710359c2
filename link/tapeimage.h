#pragma once

#include "formats/memoryimage.h"
#include "formats/papertape/tapewriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::link {

// One data record as it goes down the line: from its ';' to its last
// checksum digit, without the line end (the loader skips line ends).
using TapeRecord = PaperTapeRecord;

// A program ready to load: the memory it must leave behind and the tape
// the engine wrote for it, each block's records in turn.
struct TapeImage {
    MemoryImage image;
    std::vector<TapeRecord> records;
    std::string endRecord;
};

// "1 record", "42 records": for the log lines.
std::string RecordsText(std::size_t count);

// file as the board will get it: read as its kind says (a raw binary at
// startAddr), checked whole, and written as a tape, a block's records
// after another's. The notes get what the file said of itself. Nothing,
// with the engine's message in failure, when it refused.
std::optional<TapeImage> PrepareTape(const std::string& file, std::int32_t startAddr, std::vector<std::string>& notes,
                                     std::string& failure);
// The same for an image already read from file.
std::optional<TapeImage> PrepareTapeFrom(MemoryImage image, const std::string& file, std::string& failure);

// The image that a dump of the board's memory holds, checked by the tape
// reader: the bytes from the dump's first record on, or nothing (the
// reader's message, which calls the dump name, in failure) when a record is
// damaged or the dump does not start at from.
std::optional<std::vector<std::uint8_t>> ReadDump(const std::string& dump, std::uint16_t from,
                                                  const std::string& name, std::string& failure);

}  // namespace zelto::link
