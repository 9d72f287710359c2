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
class CharacterSchedule {
public:
    // outFrame: the way out's frame, or zero for a port that sends at once.
    CharacterSchedule(const LinkTiming& timing, Micros outFrame);

    // A character went out at that moment (read from the line's clock after
    // the write, so that a late write only adds margin). printed: how many
    // characters the board prints in answer (a cell display after a SPACE,
    // say) before it reads again.
    void Sent(Micros at, int printed = 0);
    // The earliest moment for the next character.
    Micros Next() const { return next_; }
    // The spacing after a character the board answers with printed characters.
    Micros Spacing(int printed = 0) const;

private:
    LinkTiming timing_;
    Micros outFrame_;
    Micros next_{0};
};

}  // namespace zelto::link
