/*
 * Draws a bar of 30 cells from a count clamped into its total.
 */
#include "progressbar.h"

#include <algorithm>

namespace zelto {

std::string ProgressBarText(int done, int total)
{
    constexpr int Width = 30;
    const int shownTotal = std::max(total, 0);
    const int shown = std::clamp(done, 0, shownTotal);
    // 3 of 10 fills 3 * 30 / 10 = 9 cells; a total of 0 would divide by zero.
    const int filled = shownTotal == 0 ? 0 : shown * Width / shownTotal;
    std::string text(1, '[');
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(Width - filled), '.');
    text += "] " + std::to_string(shown) + '/' + std::to_string(shownTotal) + " records";
    return text;
}

}  // namespace zelto
