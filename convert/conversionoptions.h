#pragma once

#include "convert/reporter.h"
#include "convert/selectionstate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

// What a conversion takes besides the selection.
struct ConversionOptions {
    // The record to take from a recording (else every good one), and the
    // ID of the first record written (else the one read, or 01).
    std::optional<std::uint8_t> id;
    // Of a recording written: 1, 2 or 3 times the board's own speed.
    int speed = 1;
    // Fills the gaps of an image of several blocks written as one run.
    std::optional<std::uint8_t> fill;
    // Whether the user gave the start address, so that an input that
    // carries its own addresses says it was not used.
    bool startGiven = false;
};

// Takes the ID typed for a record, in the notations of the start address
// (decimal unless it has a prefix), and logs it. False, with the message
// shown, when text is no number from 1 to 254 (00 and FF are the board's
// settings, no record's).
bool ApplyCassetteIdText(ConversionOptions& options, const std::string& text, Reporter& reporter);

// Takes the byte typed to fill the gaps between blocks, in the notations
// of the start address, and logs it. False, with the message shown, when
// text is no number from 0 to 255.
bool ApplyFillText(ConversionOptions& options, const std::string& text, Reporter& reporter);

// Whether Convert would write a recording from another kind of input:
// then it wants the record's ID and speed.
bool WritesRecording(const SelectionState& selection);

}  // namespace zelto
