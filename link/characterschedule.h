#pragma once

#include "linktiming.h"
#include "serialline.h"

namespace zelto::link {

// An echo later than this beyond its character's own frame comes through an
// adapter that holds the board's output (for at least its latency timer,
// 1 ms or more): characters whose answers are known then go on a schedule.
// The shortest echo seen is taken, and only once there are this many of
// them, so that a busy host's late wakes do not count.
inline constexpr Micros ScheduleBeyond{900};
inline constexpr int ScheduleSamples = 16;
// The way out of such an adapter: its USB frames.
inline constexpr Micros UsbFrame{1000};

// When the host may put each next character on the line, from its own clock
// and the board's known timing, without waiting for echoes: the spacing of
// start edges the monitor needs, the time it takes to print an answer, and
// a margin for the host's way out. A USB adapter sends what the host writes
// in its next 1 ms frame, so two characters written less than a frame apart
// may leave back to back, and two written a whole number of frames apart
// leave at least that far apart: with such a way out every spacing is
// rounded up to whole frames.
//
// Back to back is what the UART does best: a character written while the
// ones before it are still on the line follows them exactly. Where the
// board is ready for the next start edge within a character's frame, the
// next character goes at once, and the run of characters that leave back
// to back is timed from the frame its first one left in.
class CharacterSchedule {
public:
    // outFrame: the way out's frame, or zero for a port that sends at once.
    // margin: how much later a write may reach the way out than the one
    // before it did, each counted from the line's clock read after its
    // write.
    CharacterSchedule(const LinkTiming& timing, Micros outFrame, Micros margin);

    // The port sends long frames (LongFrameBits) from now on.
    void UseLongFrames();
    bool LongFrames() const { return frame_ == LongFrameBits * timing_.bit; }
    // A character was written at that moment (read from the line's clock
    // after the write, so that a late write only adds margin). printed: how
    // many characters the board prints in answer (a cell display after a
    // SPACE, say) before it reads again. backToBack: the board is ready for
    // the next start edge within this character's frame.
    void Sent(Micros at, int printed = 0, bool backToBack = false);
    // The earliest moment for the next character.
    Micros Next() const;
    // The spacing after a character the board answers with printed characters.
    Micros Spacing(int printed = 0) const;

private:
    // From a start edge to the next, as the board needs it.
    Micros Need(int printed) const;
    Micros FramesUp(Micros span) const;
    Micros FramesDown(Micros span) const;
    // The last moment a write still reaches the way out while the run is on
    // the line, so that it follows the run back to back.
    Micros JoinBy() const;

    LinkTiming timing_;
    Micros outFrame_;
    Micros margin_;
    Micros frame_;
    // The run: its first character left in the first frame after runStart_
    // (by the line's clock, on a line that was idle), and those after it
    // back to back.
    Micros runStart_{0};
    int runChars_ = 0;
    Micros lastSent_{0};
    int printed_ = 0;
    bool backToBack_ = false;
};

}  // namespace zelto::link
