#include "characterschedule.h"

namespace zelto::link {

CharacterSchedule::CharacterSchedule(const LinkTiming& timing, Micros outFrame) : timing_(timing), outFrame_(outFrame)
{
}

Micros CharacterSchedule::Spacing(int printed) const
{
    // OUTCH waits a bit before each character it prints.
    Micros spacing = timing_.startSpacing + printed * (FrameBits + 1) * timing_.bit;
    if (outFrame_ > Micros{0})
        spacing = (spacing + outFrame_ - Micros{1}) / outFrame_ * outFrame_;
    return spacing;
}

void CharacterSchedule::Sent(Micros at, int printed)
{
    next_ = at + Spacing(printed);
}

}  // namespace zelto::link
