#pragma once

// How the host's port frames a character on an asynchronous serial line.
namespace zelto::test {

// Mark and space: a parity bit that is always 1 or always 0.
enum class Parity { None, Even, Odd, Mark, Space };

struct LineFraming {
    double baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;

    double BitUs() const { return 1e6 / baud; }
    // Start bit, data, parity and stop bits.
    int FrameBits() const { return 1 + dataBits + (parity == Parity::None ? 0 : 1) + stopBits; }
    double FrameUs() const { return FrameBits() * BitUs(); }
};

}  // namespace zelto::test
