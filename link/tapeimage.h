#pragma once

#include "formats/papertape/converttopapertape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::link {

// One data record as it goes down the line: from its ';' to its last
// checksum digit, without the line end (the loader skips line ends).
using TapeRecord = PaperTapeRecord;

// A program ready to load: the tape the engine wrote for it and the memory
// it must leave behind.
struct TapeImage {
    std::uint16_t start = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<TapeRecord> records;
    std::string endRecord;
};

// "1 record", "42 records": for the log lines.
std::string RecordsText(std::size_t count);

// The range $AAAA-$BBBB of count bytes from from, running on from 0000.
std::string RangeText(std::uint16_t from, std::size_t count);

// file as the board will get it, read once (it may be a pipe): a .pap file
// is checked whole by the tape reader and written again by the tape
// writer; any other file is a binary image written as a tape at startAddr.
// Nothing, with the engine's message in failure, when it refused, or when
// the image is more than the board's 64 KiB.
std::optional<TapeImage> PrepareTape(const std::string& file, std::int32_t startAddr, std::string& failure);
// The same for bytes already read from file.
std::optional<TapeImage> PrepareTapeFrom(std::string_view bytes, const std::string& file, std::int32_t startAddr,
                                         std::string& failure);

// The image that a dump of the board's memory holds, checked by the tape
// reader: the bytes from the dump's first record on, or nothing (the
// reader's message, which calls the dump name, in failure) when a record is
// damaged or the dump does not start at from.
std::optional<std::vector<std::uint8_t>> ReadDump(const std::string& dump, std::uint16_t from,
                                                  const std::string& name, std::string& failure);

// Why output cannot be created (tried, and nothing left behind), in the
// message the engine gives for output's kind and, for a tape, with the
// system's reason; nothing when it can. So that a receive fails before the
// board is woken.
std::optional<std::string> OutputCreateProblem(const std::string& output);

}  // namespace zelto::link
