/*
 * Builds character frames as bit levels and tells what a line carrying them reads at a given
 * moment. MakeFrame packs a frame's slots into one word; LineWaveform finds a stored frame by its
 * end time and turns the moment into a slot with SlotAt. The lookup is a binary search, so it
 * relies on frames having been added in time order without overlap. Outside the frames the line
 * reads high.
 */
#include "linewaveform.h"

#include <algorithm>
#include <cmath>

namespace zelto::test {

// Slot i becomes bit i of a 16-bit word, so a frame can hold at most 16 slots. Data 0x41 with 8
// data bits, no parity and one stop bit shifts to 0x082, and the stop bit in slot 9 makes it
// 0x282.
LineFrame MakeFrame(double startUs, double bitUs, std::uint16_t data, int dataBits,
                    std::optional<bool> parityBit, int stopBits)
{
    LineFrame frame{startUs, bitUs, 1 + dataBits + (parityBit ? 1 : 0) + stopBits, 0};
    std::uint32_t levels = data & ((1u << dataBits) - 1);
    levels <<= 1;  // the start bit is low
    int slot = 1 + dataBits;
    if (parityBit)
        levels |= static_cast<std::uint32_t>(*parityBit) << slot++;
    for (int i = 0; i < stopBits; ++i)
        levels |= 1u << slot++;
    frame.levels = static_cast<std::uint16_t>(levels);
    return frame;
}

int SlotAt(const LineFrame& frame, double us)
{
    int slot = static_cast<int>(std::floor((us - frame.startUs) / frame.bitUs));
    // Keep a moment exactly on a boundary in the later slot despite rounding.
    if (frame.startUs + (slot + 1) * frame.bitUs <= us)
        ++slot;
    return slot;
}

void LineWaveform::Add(const LineFrame& frame)
{
    frames_.push_back(frame);
}

std::size_t LineWaveform::FirstEndingAfter(double us) const
{
    auto found = std::partition_point(frames_.begin(), frames_.end(),
                                      [us](const LineFrame& frame) { return frame.EndUs() <= us; });
    return static_cast<std::size_t>(found - frames_.begin());
}

std::optional<std::size_t> LineWaveform::FrameAt(double us) const
{
    std::size_t index = FirstEndingAfter(us);
    if (index == frames_.size() || frames_[index].startUs > us)
        return std::nullopt;
    return index;
}

bool LineWaveform::Level(double us) const
{
    std::optional<std::size_t> index = FrameAt(us);
    if (!index)
        return true;
    const LineFrame& frame = frames_[*index];
    // Rounding in SlotAt can land just outside the frame that FrameAt chose, so the slot is
    // clamped before it becomes a shift count.
    return frame.LevelOfSlot(std::clamp(SlotAt(frame, us), 0, frame.bits - 1));
}

std::optional<double> LineWaveform::NextLow(double us) const
{
    for (std::size_t index = FirstEndingAfter(us); index < frames_.size(); ++index) {
        const LineFrame& frame = frames_[index];
        for (int slot = std::max(0, SlotAt(frame, us)); slot < frame.bits; ++slot) {
            if (!frame.LevelOfSlot(slot))
                return std::max(us, frame.startUs + slot * frame.bitUs);
        }
    }
    return std::nullopt;
}

double LineWaveform::NextHigh(double us) const
{
    for (std::size_t index = FirstEndingAfter(us); index < frames_.size(); ++index) {
        const LineFrame& frame = frames_[index];
        // The line idles high in the gap before this frame.
        if (frame.startUs > us)
            return us;
        for (int slot = std::max(0, SlotAt(frame, us)); slot < frame.bits; ++slot) {
            if (frame.LevelOfSlot(slot))
                return std::max(us, frame.startUs + slot * frame.bitUs);
        }
        us = frame.EndUs();  // low to its end: the next frame starts right there
    }
    return us;
}

}  // namespace zelto::test
