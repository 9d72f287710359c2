#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelto::test {

// Addresses first to last, both inclusive.
struct AddressRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;

    bool Holds(std::uint16_t address) const { return address >= first && address <= last; }
};

struct Kim1BoardOptions {
    // A bit of the Nth character received, counted from 0 over the whole
    // session.
    struct Flip {
        std::size_t character;
        int bit = 0;
    };
    // Line noise: the board and its echo see the flipped character.
    std::vector<Flip> flips;
    // Switched off, or not in TTY mode: no echo, no answer.
    bool silent = false;
    // The CPU's sampling gets the bit wrong (bits 0 to 6) while the line
    // and its echo stay right: only what the board then does shows it.
    std::vector<Flip> misreads;
    // Cells that keep nothing the monitor writes to them and read back as
    // they were, as a cell of a chip that has failed.
    std::set<std::uint16_t> readOnly;
    // Where the board has no memory at all (a stock KIM-1 has RAM only at
    // $0000-$03FF and $1780-$17FF): writes are lost and a read gives what
    // the bus holds then, the high byte of the address (see Kim1Monitor).
    std::vector<AddressRange> absent;
    // A program left running from before: from the start it reads nothing
    // and prints text over and over at 9600 baud, a start every periodUs,
    // as a user's program does that greets 30 times a second. A NUL a
    // frame stands for an adapter that delivers a stream of them.
    struct Chatter {
        std::string text;
        double periodUs = 0;
    };
    std::optional<Chatter> chatter;
};

}  // namespace zelto::test
