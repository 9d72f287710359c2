#pragma once

#include <cstdint>
#include <vector>

namespace zelto::test {

// A model of the KIM-1 monitor's cassette loader (LOADT) behind MAME's tone
// detector, for showing that recordings load on the board. The detector
// sets PB7 at the end of every positive half-wave: 0 (high tone) when the
// half was shorter than 181 us, else 1. RDBIT times each bit's high part
// (PB7 0) and low part (PB7 1) on the 6530's timer in 64 us steps and reads
// a 1 when the low part is at least as long. The loader hunts for $16 bit
// by bit, wants ten more in a row, then '*', the ID, the address, data up to
// '/' and the checksum, digits as PACKT takes them ($30-$46).
struct BoardLoad {
    bool found = false;        // a record with a matching ID began
    bool success = false;      // the display would show 0000
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;  // as stored, in order
    // The smallest |A| of the record's bits, in timer steps: how far the
    // closest bit was from reading the other way.
    int smallestMargin = 0;
    // The shortest high part of a bit: the loader needs about 0.2 ms after
    // each character before it looks for the next bit.
    double shortestHighSeconds = 0.0;
};

// Loads from mono samples with 17F9 = wantedId (00 takes any record).
BoardLoad LoadOnBoard(const std::vector<float>& samples, int sampleRate, std::uint8_t wantedId = 0x00);

}  // namespace zelto::test
