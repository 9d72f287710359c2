// Characters sent on the schedule, without waiting for echoes, against the
// KIM-1 model behind the way out they were scheduled for.

#include "characterschedule.h"
#include "simulatedboard.h"
#include "tapetext.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zelto {
namespace {

using link::Micros;

struct SpacingCase {
    int baud;
    Micros outFrame;
    int printed;
    Micros spacing;
};

void PrintTo(const SpacingCase& c, std::ostream* out)
{
    *out << c.baud << " baud, frame " << c.outFrame.count() << " us, " << c.printed << " printed";
}

class ScheduleSpacing : public testing::TestWithParam<SpacingCase> {};

TEST_P(ScheduleSpacing, LeavesTheBoardItsTimeInWholeFramesWhereTheWayOutHasThem)
{
    const SpacingCase& c = GetParam();
    link::CharacterSchedule schedule(link::TimingFor(c.baud), c.outFrame);
    EXPECT_EQ(schedule.Spacing(c.printed), c.spacing);
    schedule.Sent(Micros{5000}, c.printed);
    EXPECT_EQ(schedule.Next(), Micros{5000} + c.spacing);
}

// At 9600 a start edge needs 1.39 ms after the one before (10.4 bits, the
// monitor's work and a margin); a cell display of 16 characters 12 bits
// each adds 20 ms.
INSTANTIATE_TEST_SUITE_P(Link, ScheduleSpacing,
                         testing::Values(SpacingCase{9600, Micros{0}, 0, Micros{1394}},
                                         SpacingCase{9600, Micros{1000}, 0, Micros{2000}},
                                         SpacingCase{2400, Micros{1000}, 0, Micros{5000}},
                                         SpacingCase{9600, Micros{0}, 16, Micros{1394 + 16 * 12 * 105}},
                                         SpacingCase{9600, Micros{1000}, 16, Micros{22000}}));

struct PaceCase {
    const char* name;
    test::AdapterDelay adapter;
    Micros outFrame;
    bool readRight;
};

void PrintTo(const PaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class SchedulePace : public testing::TestWithParam<PaceCase> {};

TEST_P(SchedulePace, ATapeOnTheScheduleIsReadRightWithoutWaitingForEchoes)
{
    const PaceCase& c = GetParam();
    test::SimulatedBoard board(9600, c.adapter);
    board.Write(0x7F);
    while (board.Read(board.Now() + Micros{100000})) {
    }
    std::vector<std::uint8_t> bytes(48);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
    // Built piece by piece, for GCC 12's -O3 on MinGW.
    std::string tape = "L";
    tape += test::Record(0x0300, bytes);
    tape += test::EndRecord(1);
    link::CharacterSchedule schedule(link::TimingFor(9600), c.outFrame);
    std::string echoes;
    for (const char ch : tape) {
        // The echoes are taken as they come while the schedule waits.
        while (const std::optional<std::uint8_t> echo = board.Read(schedule.Next()))
            echoes += static_cast<char>(*echo);
        board.WaitUntil(schedule.Next());
        board.Write(static_cast<std::uint8_t>(ch));
        schedule.Sent(board.Now(), ch == 'L' ? 1 : 0);
    }
    while (const std::optional<std::uint8_t> echo = board.Read(board.Now() + Micros{100000}))
        echoes += static_cast<char>(*echo);
    EXPECT_EQ(board.violations.empty(), c.readRight) << testing::PrintToString(board.violations);
    if (c.readRight) {
        EXPECT_EQ(echoes.substr(0, tape.size()), tape);
        EXPECT_EQ(board.errs, 0);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), board.memory.begin() + 0x0300));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Link, SchedulePace,
    testing::Values(PaceCase{"NoAdapter", {}, Micros{0}, true},
                    PaceCase{"AdapterFrames", {16000, 0}, Micros{1000}, true},
                    PaceCase{"AdapterFramesOutOfPhase", {1000, 937}, Micros{1000}, true},
                    // Scheduled as for a port that sends at once, the frames
                    // put some characters too close.
                    PaceCase{"AdapterFramesIgnored", {1000, 937}, Micros{0}, false}),
    [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelto
