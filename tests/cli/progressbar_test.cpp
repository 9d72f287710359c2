// zeltolink's progress line: a count beyond its total (or below 0) must
// neither throw nor run past the bar's width.

#include "progressbar.h"

#include <gtest/gtest.h>

namespace zelto {
namespace {

TEST(ProgressBar, ShowsTheCountWithinItsTotal)
{
    const struct {
        int done;
        int total;
        const char* text;
    } cases[] = {
        {0, 3, "[..............................] 0/3 records"},
        {1, 3, "[##########....................] 1/3 records"},
        {3, 3, "[##############################] 3/3 records"},
        {4, 3, "[##############################] 3/3 records"},
        {40, 3, "[##############################] 3/3 records"},
        {-1, 3, "[..............................] 0/3 records"},
        {0, 0, "[..............................] 0/0 records"},
        {1, 0, "[..............................] 0/0 records"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressBarText(c.done, c.total), c.text) << c.done << " of " << c.total;
}

}  // namespace
}  // namespace zelto
