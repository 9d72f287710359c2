#pragma once

#include "serialline.h"

#include <cstddef>

namespace zelto::link {

// The highest rate at which the KIM-1 monitor's TTY line works.
inline constexpr int MonitorTopBaud = 9600;

// The frame the port is set to: 8 data bits, no parity, 2 stop bits.
inline constexpr int FrameBits = 11;
// The frame of a port that adds a mark parity bit, which the board takes
// for a third stop bit: a 12th bit of time for its work.
inline constexpr int LongFrameBits = 12;
// 8N1, for the fast loader, which takes characters back to back.
inline constexpr int ShortFrameBits = 10;

// When the host may put the next character on the line, derived from the
// KIM-1 monitor's own timing at the given baud rate. All the gaps count
// from the moment a character from the board (an echo or its output) has
// been received, so that any lateness of the host only adds margin.
struct LinkTiming {
    int baud = 0;
    Micros bit{};
    // From a character's start edge to the earliest start of the next one,
    // for a sender that does not wait for echoes.
    Micros startSpacing{};
    // From receiving a character to the start of the next one sent.
    Micros gapAfterEcho{};
    // From the echo of a record's last digit until its ERR would have been
    // received.
    Micros errWindow{};
    // From a record's last digit's start edge on the line until the first
    // character of its ERR has ended there.
    Micros errAfterEdge{};
    // From sending a character until its echo must have come.
    Micros echoTimeout{};
    // Silence after which the board has stopped printing.
    Micros quiet{};
    // Whether in long frames the monitor polls again before the next start
    // edge, back to back, after the characters of a tape whose work is light
    // (LightWorkAfter).
    bool lightWorkFitsLongFrame = false;
};

// Whether the monitor's work after the character at of a record (from its
// ';') is light: a ';' or a byte's first digit. After any second digit it
// stores the byte, sums it or tests the checksum, which takes longer.
bool LightWorkAfter(std::size_t at);

// extraGap is --char-delay: added to every gap, for unusual clones.
LinkTiming TimingFor(int baud, Micros extraGap = Micros{0});

}  // namespace zelto::link
