#pragma once

#include "convert/conversionoutcome.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"
#include "formats/filekinds.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

// What a conversion from or to a cassette takes besides the selection.
struct CassetteOptions {
    // The record to take from a recording (else the first good one), and
    // the ID of a record written (else the one read, or 01).
    std::optional<std::uint8_t> id;
    // Of a recording written: 1, 2 or 3 times the board's own speed.
    int speed = 1;
};

// Takes the ID typed for a record, in the notations of the start address
// (decimal unless it has a prefix), and logs it. False, with the message
// shown, when text is no number from 0 to 255.
bool ApplyCassetteIdText(CassetteOptions& options, const std::string& text, Reporter& reporter);

// Whether Convert would write a recording from another kind of input:
// then it wants the record's ID and speed.
bool WritesRecording(const SelectionState& selection);

// Whether converting between the kinds goes by way of a cassette record:
// when either side is a recording or MAME's container.
bool IsCassetteConversion(FileKind input, FileKind output);

// Converts InputFileName to OutputFileName, one of them a cassette: the
// program, its address and its ID go from one kind to the other. The log
// tells what was found; a failure shows one message and writes nothing.
ConversionOutcome ConvertCassette(const SelectionState& selection, const CassetteOptions& options,
                                  Reporter& reporter);

// Logs each record on the recording at path: its ID, address range,
// length, speed and place, and whether its checksum holds. False, with a
// message for each record that cannot be used, when one cannot, when there
// is none, or when the file is no recording.
bool ListRecording(const std::string& path, Reporter& reporter);

}  // namespace zelto
