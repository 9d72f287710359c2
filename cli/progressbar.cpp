/*
 * Turns counts into a text bar: both public functions first force them into 0..total, then share
 * Bar for the drawing.
 */
#include "progressbar.h"

#include <algorithm>

namespace zelto {

namespace {

// The bar for done of total, both within 0..total.
std::string Bar(std::int64_t done, std::int64_t total)
{
    constexpr std::int64_t Width = 30;
    // Rounds down: 3 of 10 fills 9 cells, and the last cell fills only at done == total.
    const std::int64_t filled = total == 0 ? 0 : done * Width / total;
    std::string text(1, '[');
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(Width - filled), '.');
    return text + "] ";
}

}  // namespace

std::string ProgressBarText(int done, int total)
{
    // Raised to 0 first, as std::clamp needs an upper bound not below its lower.
    const int shownTotal = std::max(total, 0);
    const int shown = std::clamp(done, 0, shownTotal);
    return Bar(shown, shownTotal) + std::to_string(shown) + '/' + std::to_string(shownTotal) + " records";
}

std::string PercentBarText(std::int64_t done, std::int64_t total)
{
    const std::int64_t shownTotal = std::max<std::int64_t>(total, 0);
    const std::int64_t shown = std::clamp<std::int64_t>(done, 0, shownTotal);
    const std::string percent = std::to_string(shownTotal == 0 ? 0 : shown * 100 / shownTotal) + '%';
    // Padded to the four characters of 100%, so the width never changes.
    return Bar(shown, shownTotal) + std::string(4 - percent.size(), ' ') + percent;
}

}  // namespace zelto
