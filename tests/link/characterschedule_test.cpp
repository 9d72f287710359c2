// Characters sent on the schedule, without waiting for echoes, against the
// KIM-1 model behind the way out they were scheduled for.

#include "characterschedule.h"
#include "simulatedboard.h"
#include "tapetext.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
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
    link::CharacterSchedule schedule(link::TimingFor(c.baud), c.outFrame, Micros{0});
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

struct RunCase {
    const char* name;
    // Each write: when, and whether the board is ready within its frame.
    std::vector<std::pair<int, bool>> writes;
    Micros next;
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScheduleRun : public testing::TestWithParam<RunCase> {};

// Long frames at 9600 (1250 us), 1 ms frames on the way out, 200 us margin.
TEST_P(ScheduleRun, TimesARunFromItsFirstFrameAndALateWriteFromTheLaterOfItsOwnAndTheRunsEnd)
{
    link::CharacterSchedule schedule(link::TimingFor(9600), Micros{1000}, Micros{200});
    schedule.UseLongFrames();
    for (const auto& [at, backToBack] : GetParam().writes)
        schedule.Sent(Micros{at}, 0, backToBack);
    EXPECT_EQ(schedule.Next(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Link, ScheduleRun,
    testing::Values(
        // After a character the board is ready for within its frame: at once.
        RunCase{"BackToBackGoesAtOnce", {{0, true}, {10, true}}, Micros{10}},
        // Two characters, the second starting 1250 us into the run and
        // needing 1394 us: 3 frames from the run's, and the margin.
        RunCase{"PairFromTheRunsFrame", {{0, true}, {500, false}}, Micros{3200}},
        // Written when the run may have ended: its own frame or the run's
        // end, whichever is later, in whole frames.
        RunCase{"LateWriteAtTheRunsEnd", {{0, true}, {500, true}, {1900, false}}, Micros{5200}},
        RunCase{"LateWriteInAFrameOfItsOwn", {{0, true}, {2000, false}}, Micros{4200}},
        RunCase{"LateWriteLaterStill", {{0, true}, {4100, false}}, Micros{6300}},
        // A lone character, as without long frames: 2 frames and the margin.
        RunCase{"Lone", {{0, false}}, Micros{2200}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

struct PaceCase {
    const char* name;
    test::AdapterDelay adapter;
    Micros outFrame;
    bool readRight;
    // The port adds a mark parity bit, and the schedule knows it.
    bool longFrames = false;
    bool scheduleLongFrames = false;
    // Every character but those the board answers goes back to back.
    bool allBackToBack = false;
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
    const link::LinkTiming timing = link::TimingFor(9600);
    link::CharacterSchedule schedule(timing, c.outFrame, Micros{0});
    if (c.longFrames) {
        EXPECT_TRUE(board.UseLongFrames());
    }
    if (c.scheduleLongFrames)
        schedule.UseLongFrames();
    std::string echoes;
    const Micros start = board.Now();
    std::size_t mark = 0;
    for (std::size_t i = 0; i < tape.size(); ++i) {
        const char ch = tape[i];
        if (ch == ';')
            mark = i;
        const bool backToBack = c.scheduleLongFrames && ch != 'L' &&
                                (c.allBackToBack || link::LightWorkAfter(i - mark));
        // The echoes are taken as they come while the schedule waits.
        while (const std::optional<std::uint8_t> echo = board.Read(schedule.Next()))
            echoes += static_cast<char>(*echo);
        board.WaitUntil(schedule.Next());
        board.Write(static_cast<std::uint8_t>(ch));
        schedule.Sent(board.Now(), ch == 'L' ? 1 : 0, backToBack);
    }
    const double usPerCharacter = static_cast<double>((board.Now() - start).count()) / static_cast<double>(tape.size());
    while (const std::optional<std::uint8_t> echo = board.Read(board.Now() + Micros{100000}))
        echoes += static_cast<char>(*echo);
    EXPECT_EQ(board.violations.empty(), c.readRight) << testing::PrintToString(board.violations);
    if (c.readRight) {
        EXPECT_EQ(echoes.substr(0, tape.size()), tape);
        EXPECT_EQ(board.errs, 0);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), board.memory.begin() + 0x0300));
    }
    // Two frames a character through an adapter, but for the runs that
    // long frames leave back to back: three frames a data byte.
    if (c.readRight && c.scheduleLongFrames) {
        EXPECT_LT(usPerCharacter, 1600);
    } else if (c.readRight && c.outFrame > Micros{0}) {
        EXPECT_GT(usPerCharacter, 1950);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Link, SchedulePace,
    testing::Values(PaceCase{"NoAdapter", {}, Micros{0}, true},
                    PaceCase{"AdapterFrames", {16000, 0}, Micros{1000}, true},
                    PaceCase{"AdapterFramesOutOfPhase", {1000, 937}, Micros{1000}, true},
                    // Scheduled as for a port that sends at once, the frames
                    // put some characters too close.
                    PaceCase{"AdapterFramesIgnored", {1000, 937}, Micros{0}, false},
                    PaceCase{"LongFrames", {1000, 0}, Micros{1000}, true, true, true},
                    PaceCase{"LongFramesOutOfPhase", {16000, 420}, Micros{1000}, true, true, true},
                    // A data byte's second digit needs more than its frame.
                    PaceCase{"LongFramesAllBackToBack", {1000, 0}, Micros{1000}, false, true, true, true},
                    // Runs timed for long frames on a port that sends 11 bits.
                    PaceCase{"LongFramesNotSent", {1000, 0}, Micros{1000}, false, false, true}),
    [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelto
