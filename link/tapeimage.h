#pragma once

#include "reporter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

// One data record as it goes down the line: from its ';' to its last
// checksum digit, without the line end (the loader skips line ends).
struct TapeRecord {
    std::string text;
    std::uint16_t address = 0;
    int count = 0;
};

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

// file as the board will get it: a .pap file is checked whole by the tape
// reader and written again by the tape writer; any other file is a binary
// image written as a tape at startAddr. The engine reports to reporter as
// it works on scratch files; nothing when it refused, or when the image is
// more than the board's 64 KiB.
std::optional<TapeImage> PrepareTape(const std::string& file, std::int32_t startAddr, Reporter& reporter);

// The tape and the image that the engine has just written for a load, read
// back as the load needs them: nothing (the message gone to the reporter)
// when a file cannot be read whole or its records do not hold exactly the
// image's bytes.
std::optional<TapeImage> ReadPreparedTape(const std::string& tape, const std::string& image, std::uint16_t start,
                                          Reporter& reporter);

// The image that a dump of the board's memory holds, checked by the tape
// reader: the bytes from the dump's first record on, or nothing (the
// reader's message, which calls the dump name, gone to the reporter) when
// a record is damaged or the dump does not start at from.
std::optional<std::vector<std::uint8_t>> ReadDump(const std::string& dump, std::uint16_t from,
                                                  const std::string& name, Reporter& reporter);

// Why output could not be created where it is named (its folder is
// missing or it names a folder), in the message the engine gives for
// output's kind; nothing when it may be. Decided from the name alone, so
// that a receive fails before the dump and an existing output stays as it
// is until the bytes are there.
std::optional<std::string> OutputCreateProblem(const std::string& output);

// bytes as output: a .pap output as a tape at start, any other as a binary
// image. Returns false when the engine refused (its message reported).
bool WriteImage(const std::vector<std::uint8_t>& bytes, std::uint16_t start, const std::string& output,
                Reporter& reporter);

}  // namespace zelto::link
