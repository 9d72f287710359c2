#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The levels one sender puts on a serial line: character frames in time
// order, the line idle (high) between them. Times are microseconds.
namespace zelto::test {

struct LineFrame {
    double startUs = 0;
    double bitUs = 0;
    int bits = 0;                 // slots in the frame
    std::uint16_t levels = 0;     // bit i is the level of slot i (start bit first)

    double EndUs() const { return startUs + bits * bitUs; }
    bool LevelOfSlot(int slot) const { return (levels >> slot) & 1; }
};

// A frame of a start bit, the low dataBits of data (least significant
// first), an optional parity bit and stopBits stop bits.
LineFrame MakeFrame(double startUs, double bitUs, std::uint16_t data, int dataBits,
                    std::optional<bool> parityBit, int stopBits);

class LineWaveform {
public:
    // Frames come in time order and do not overlap.
    void Add(const LineFrame& frame);

    bool Level(double us) const;
    // The first moment at or after us where the line is low, if any frame
    // holds one.
    std::optional<double> NextLow(double us) const;
    // The first moment at or after us where the line is high.
    double NextHigh(double us) const;
    // The end of the last frame (0 for none).
    double EndUs() const { return frames_.empty() ? 0 : frames_.back().EndUs(); }

    const std::vector<LineFrame>& Frames() const { return frames_; }
    // The frame whose time holds us, if any.
    std::optional<std::size_t> FrameAt(double us) const;

private:
    // The first frame that ends after us.
    std::size_t FirstEndingAfter(double us) const;

    std::vector<LineFrame> frames_;
};

// The slot of frame that us falls in; may lie outside 0..bits-1.
int SlotAt(const LineFrame& frame, double us);

}  // namespace zelto::test
