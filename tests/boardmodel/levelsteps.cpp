/*
 * Keeps a sender's line level as a time-ordered list of changes, starting from an idle high line.
 * Add feeds each slot of a frame through Set, which stores real changes only, so the steps
 * alternate. The lookups binary-search for the first step after a moment and rely on that
 * alternation.
 */
#include "levelsteps.h"

#include <algorithm>
#include <limits>

namespace zelto::test {

void LevelSteps::Set(double us, bool level)
{
    if (Level(us) == level)
        return;
    while (!steps_.empty() && steps_.back().us >= us)
        steps_.pop_back();
    // Asked again after the removal: with low from 0 and high from 100, setting low at 100 drops
    // the high step and leaves the line low already, so nothing is stored.
    if (Level(us) != level)
        steps_.push_back({us, level});
}

void LevelSteps::Add(const LineFrame& frame)
{
    for (int slot = 0; slot < frame.bits; ++slot)
        Set(frame.startUs + slot * frame.bitUs, frame.LevelOfSlot(slot));
    Set(frame.EndUs(), true);
}

std::vector<LevelSteps::Step>::const_iterator LevelSteps::After(double us) const
{
    return std::upper_bound(steps_.begin(), steps_.end(), us, [](double at, const Step& step) { return at < step.us; });
}

bool LevelSteps::Level(double us) const
{
    const auto after = After(us);
    return after == steps_.begin() || std::prev(after)->level;
}

std::optional<double> LevelSteps::NextLow(double us) const
{
    if (!Level(us))
        return us;
    const auto after = After(us);
    // Steps alternate: the next one goes low.
    if (after == steps_.end())
        return std::nullopt;
    return after->us;
}

double LevelSteps::NextHigh(double us) const
{
    if (Level(us))
        return us;
    const auto after = After(us);
    // Held low for good, as far as it is driven yet.
    return after == steps_.end() ? std::numeric_limits<double>::infinity() : after->us;
}

}  // namespace zelto::test
