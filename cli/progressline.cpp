/*
 * Redraws one terminal line in place, with drawn_ telling Update what to skip and Clear how much
 * to blank.
 */
#include "progressline.h"

#include "progressbar.h"

#include <utility>

namespace zelto {

void ProgressLine::Update(std::int64_t done, std::int64_t total, Clock::time_point now)
{
    if (!shown_ || total <= 0 || now - start_ < Delay)
        return;
    std::string text = PercentBarText(done, total);
    if (text == drawn_)
        return;
    // Overwriting without erasing suffices because PercentBarText keeps one width.
    terminal_ << '\r' << text << std::flush;
    drawn_ = std::move(text);
}

void ProgressLine::Clear()
{
    if (drawn_.empty())
        return;
    terminal_ << '\r' << std::string(drawn_.size(), ' ') << '\r' << std::flush;
    drawn_.clear();
}

}  // namespace zelto
