#include "characterschedule.h"

#include <algorithm>

namespace zelto::link {

CharacterSchedule::CharacterSchedule(const LinkTiming& timing, Micros outFrame, Micros margin)
    : timing_(timing), outFrame_(outFrame), margin_(margin), frame_(FrameBits * timing.bit)
{
}

void CharacterSchedule::UseLongFrames()
{
    frame_ = LongFrameBits * timing_.bit;
}

Micros CharacterSchedule::Need(int printed) const
{
    // OUTCH waits a bit before each character it prints.
    return timing_.startSpacing + printed * (FrameBits + 1) * timing_.bit;
}

Micros CharacterSchedule::FramesUp(Micros span) const
{
    return outFrame_ > Micros{0} ? (span + outFrame_ - Micros{1}) / outFrame_ * outFrame_ : span;
}

Micros CharacterSchedule::FramesDown(Micros span) const
{
    return outFrame_ > Micros{0} ? span / outFrame_ * outFrame_ : span;
}

Micros CharacterSchedule::Spacing(int printed) const
{
    return FramesUp(Need(printed));
}

Micros CharacterSchedule::JoinBy() const
{
    // The run ends on the line its characters' frames after its first
    // frame, and the way out hands over only at whole frames.
    return runStart_ + FramesDown(runChars_ * frame_) - margin_;
}

void CharacterSchedule::Sent(Micros at, int printed, bool backToBack)
{
    if (runChars_ > 0 && backToBack_ && at <= JoinBy()) {
        ++runChars_;
    } else if (runChars_ > 0 && backToBack_) {
        // Too late to be sure it followed the run: it left at the run's end
        // or in a frame of its own, whichever is later.
        runStart_ = std::max(at, runStart_ + FramesUp(runChars_ * frame_));
        runChars_ = 1;
    } else {
        runStart_ = at;
        runChars_ = 1;
    }
    lastSent_ = at;
    printed_ = printed;
    backToBack_ = backToBack;
}

Micros CharacterSchedule::Next() const
{
    if (runChars_ == 0)
        return Micros{0};
    if (backToBack_)
        return lastSent_;
    // The last character's start edge is its place in the run.
    return runStart_ + FramesUp((runChars_ - 1) * frame_ + Need(printed_)) + margin_;
}

}  // namespace zelto::link
