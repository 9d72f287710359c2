// The progress lines: a count beyond its total (or below 0) must neither
// throw nor run past the bar's width; zeltoconv's shows only on a terminal
// and only once a conversion has run for a second.

#include "progressbar.h"
#include "progressline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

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

TEST(ProgressBar, ShowsThePercentageWithinItsTotal)
{
    const struct {
        std::int64_t done;
        std::int64_t total;
        const char* text;
    } cases[] = {
        {0, 3, "[..............................]   0%"},
        {1, 3, "[##########....................]  33%"},
        {3, 3, "[##############################] 100%"},
        {4, 3, "[##############################] 100%"},
        {-1, 3, "[..............................]   0%"},
        {0, 0, "[..............................]   0%"},
        // A recording of a few hours, in frames: no overflow on the way.
        {3'000'000'000, 4'000'000'000, "[######################........]  75%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentBarText(c.done, c.total), c.text) << c.done << " of " << c.total;
}

using std::chrono::milliseconds;
const ProgressLine::Clock::time_point Start{};

TEST(ProgressLine, ShowsNothingOffATerminalNorBeforeASecond)
{
    for (const bool terminal : {false, true}) {
        std::ostringstream drawn;
        {
            ProgressLine line(drawn, terminal, Start);
            line.Update(1, 2, Start);
            line.Update(1, 2, Start + milliseconds(999));
            line.Clear();
            if (!terminal) {
                line.Update(1, 2, Start + milliseconds(5000));
                line.Update(2, 2, Start + milliseconds(60000));
            }
            // A total that is not known has no share to show.
            line.Update(5, 0, Start + milliseconds(5000));
        }
        EXPECT_EQ(drawn.str(), "") << "terminal " << terminal;
    }
}

// Drawn once the second is past, again only when it shows something new,
// taken off for a line to print and when the run ends.
TEST(ProgressLine, DrawsOnATerminalAfterASecondAndClearsItself)
{
    std::ostringstream drawn;
    const std::string blank = "\r" + std::string(37, ' ') + "\r";
    {
        ProgressLine line(drawn, true, Start);
        line.Update(1, 4, Start + milliseconds(1000));
        EXPECT_EQ(drawn.str(), "\r[#######.......................]  25%");
        line.Update(1, 4, Start + milliseconds(1100));
        line.Update(1001, 4000, Start + milliseconds(1200));
        EXPECT_EQ(drawn.str(), "\r[#######.......................]  25%");
        drawn.str("");
        line.Update(2, 4, Start + milliseconds(1300));
        EXPECT_EQ(drawn.str(), "\r[###############...............]  50%");
        drawn.str("");
        line.Clear();
        line.Clear();
        EXPECT_EQ(drawn.str(), blank);
        drawn.str("");
        line.Update(2, 4, Start + milliseconds(1400));
        EXPECT_EQ(drawn.str(), "\r[###############...............]  50%");
        drawn.str("");
    }
    EXPECT_EQ(drawn.str(), blank);
}

}  // namespace
}  // namespace zelto
