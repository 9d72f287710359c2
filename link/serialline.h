#pragma once

#include "linkoutcome.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace zelto::link {

// Time on the line, counted from when the line was opened.
using Micros = std::chrono::microseconds;

// The serial line to the board as the dialogue sees it: bytes out, bytes in
// and a clock. The real port and the tests' simulated board both give this.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    virtual Micros Now() = 0;
    virtual void Write(std::uint8_t byte) = 0;
    // The next byte from the board, or nothing when none has come by the
    // deadline.
    virtual std::optional<std::uint8_t> Read(Micros deadline) = 0;
    virtual void WaitUntil(Micros time) = 0;
    // Holds the line low for a while, as a terminal's break key does; false
    // when this line cannot.
    virtual bool SendBreak() { return false; }
    // Adds a mark parity bit to each character from now on (LongFrameBits);
    // false when this line cannot.
    virtual bool UseLongFrames() { return false; }
    // One stop bit and no parity (ShortFrameBits) until EndShortFrames puts
    // back the frames before, for a peer that takes characters back to
    // back; false when this line cannot.
    virtual bool UseShortFrames() { return false; }
    virtual void EndShortFrames() {}
    // Whether the line itself has failed, so that nothing more can go
    // down it.
    virtual bool Gone() const { return false; }
    // Whether the system reports the port as a USB serial adapter's, whose
    // latency the user can lower.
    virtual bool ThroughUsbAdapter() const { return false; }
};

}  // namespace zelto::link
