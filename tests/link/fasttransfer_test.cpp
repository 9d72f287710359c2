// Sends and receives through the fast loader on the KIM-1 model, in
// simulated time: its bootstrap and loader run on the model's 6502. What
// they must leave behind: the memory loaded or the file written, and every
// other cell as it was (the fast loader's and its bootstrap's among them),
// but the top of the stack page, where calls push and pull, and the
// monitor's scratch cells $F6-$FF.

#include "boardsession.h"
#include "fastloader.h"
#include "fasttransfer.h"
#include "linkoutcome.h"
#include "linktiming.h"
#include "loadervisit.h"
#include "monitorsession.h"
#include "oneblock.h"
#include "outcomeprinting.h"
#include "recordingobserver.h"
#include "simulatedboard.h"
#include "tapeimage.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zelto {
namespace {

using test::RecordingObserver;
using test::SimulatedBoard;

constexpr std::uint16_t LoadAddress = 0x2000;
constexpr std::size_t LoadSize = 1000;

class FastTransferTest : public ::testing::Test {
protected:
    FastTransferTest()
    {
        for (std::size_t a = 0; a < 0x1700; ++a)
            board.memory[a] = static_cast<std::uint8_t>(a * 13 + 5);
        for (std::size_t a = 0x1780; a < 0x17E7; ++a)
            board.memory[a] = static_cast<std::uint8_t>(a * 11 + 3);
        board.memory[0x17F7] = 0x34;
        board.memory[0x17F8] = 0x12;
        // A program left the stack low: G would push into the loader.
        board.memory[0x00F2] = 0x4F;
        before = board.memory;
        request.port = "/dev/ttyKIM";
        request.file = "prog.bin";
        std::string failure;
        tape = *link::PrepareTapeFrom(test::OneBlock(test::CountingBytes(LoadSize), LoadAddress), request.file, failure);
    }

    link::LinkOutcome Send() { return link::SendProgram(board, request, tape, observer); }

    bool Loaded() const
    {
        const std::vector<std::uint8_t>& bytes = tape.image.Blocks().front().bytes;
        return std::equal(bytes.begin(), bytes.end(), board.memory.begin() + LoadAddress);
    }

    // The first cell outside the load that differs from before, if any.
    std::optional<std::size_t> ChangedOutside(std::size_t from, std::size_t count) const
    {
        for (std::size_t a = 0; a < before.size(); ++a) {
            if ((a >= from && a < from + count) || (a >= 0x01F0 && a < 0x0200) || (a >= 0x00F6 && a < 0x0100))
                continue;
            if (board.memory[a] != before[a])
                return a;
        }
        return std::nullopt;
    }

    // The counts of characters written and heard when the log first told
    // part.
    struct Moment {
        int written = -1;
        int heard = -1;
    };
    Moment At(const std::string& part)
    {
        SimulatedBoard clean;
        std::copy(board.memory.begin(), board.memory.end(), clean.memory.begin());
        std::optional<Moment> at;
        class Watch : public RecordingObserver {
        public:
            std::function<void(const std::string&)> told;
            void Log(const std::string& line) override { told(line); }
        } watch;
        watch.told = [&](const std::string& line) {
            if (!at && line.find(part) != std::string::npos)
                at = Moment{clean.WrittenCount(), static_cast<int>(clean.heard.size())};
        };
        link::SendProgram(clean, request, tape, watch);
        return at.value_or(Moment{});
    }

    SimulatedBoard board;
    std::array<std::uint8_t, 0x10000> before{};
    RecordingObserver observer;
    link::SendRequest request;
    link::TapeImage tape;
};

TEST_F(FastTransferTest, ASendIsConfirmedBlockByBlockAndLeavesEveryOtherCellAsItWas)
{
    ASSERT_EQ(Send(), link::LinkOutcome::Done()) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(ChangedOutside(LoadAddress, LoadSize), std::nullopt);
    EXPECT_TRUE(observer.Logged("Putting the fast loader into $0100-$01EE through a bootstrap in $17C0-$17E6"));
    EXPECT_TRUE(observer.Logged("Loading $2000-$23E7 through the fast loader"));
    EXPECT_TRUE(observer.Logged("Loaded $2000-$23E7 into the board, each block confirmed by the board's CRC"));
    EXPECT_TRUE(observer.Logged("of them to put it in and take it out"));
    EXPECT_FALSE(observer.Logged("Reading back")) << "the board's CRC is the check";
    // The loader reads its characters itself; every other the monitor read.
    EXPECT_EQ(board.violations, std::vector<std::string>{});
    // In the records of the tape, as the monitor's path counts.
    EXPECT_EQ(observer.lastProgress, std::make_pair(42, 42));
    EXPECT_TRUE(observer.ProgressWithinTotal());
}

// The log, each line with the board's clock when it came.
class TimedLog : public RecordingObserver {
public:
    explicit TimedLog(SimulatedBoard& board) : board_(board) {}
    void Log(const std::string& line) override
    {
        RecordingObserver::Log(line);
        times.push_back(board_.Now());
    }
    // When the first line with part came.
    std::optional<link::Micros> When(const std::string& part) const
    {
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i].find(part) != std::string::npos)
                return times[i];
        }
        return std::nullopt;
    }
    std::vector<link::Micros> times;

private:
    SimulatedBoard& board_;
};

TEST_F(FastTransferTest, AtEverySpeedALoadAndAReceiveLeaveTheCellsOfTheLoaderAndItsBootstrapAsTheyWere)
{
    // The way out goes from the loader's last character straight into the
    // bootstrap's GETCH, whatever the bit time.
    const std::array<std::uint8_t, 0x10000> pattern = before;
    for (const int baud : {300, 1200, 2400, 4800, 9600}) {
        board = SimulatedBoard(baud);
        std::copy(pattern.begin(), pattern.end(), board.memory.begin());
        // The monitor's bit time as the wake at this speed leaves it.
        board.SetBitTimeCells();
        std::copy(board.memory.begin(), board.memory.end(), before.begin());
        observer = RecordingObserver();
        request.baud = baud;
        ASSERT_EQ(Send(), link::LinkOutcome::Done()) << baud << ::testing::PrintToString(observer.log);
        EXPECT_TRUE(observer.Logged("each block confirmed by the board's CRC")) << baud;
        EXPECT_TRUE(Loaded()) << baud;
        EXPECT_EQ(ChangedOutside(LoadAddress, LoadSize), std::nullopt) << baud;
        // And a receive over the loader's cells, after the load, in about
        // the time the log expects.
        test::TempFolder folder;
        const link::ReceiveRequest receive{"/dev/ttyKIM", baud, {{0x0000, 0x03FF}}, folder.Path("low.bin")};
        std::copy(board.memory.begin(), board.memory.end(), before.begin());
        TimedLog timed(board);
        ASSERT_EQ(link::ReceiveMemory(board, receive, timed), link::LinkOutcome::Done()) << baud;
        const std::optional<link::Micros> reading = timed.When("Reading $0000-$03FF through the fast loader, about ");
        ASSERT_TRUE(reading) << baud << ::testing::PrintToString(timed.log);
        const double took = static_cast<double>((board.Now() - *reading).count());
        const double expected = static_cast<double>(link::ExpectedFastReadTime({{0x0000, 0x0400}}, baud).count());
        EXPECT_NEAR(expected / took, 1.0, 0.2) << baud;
        EXPECT_EQ(ChangedOutside(0, 0), std::nullopt) << baud;
        const std::string got = test::ReadFile(receive.output);
        ASSERT_EQ(got.size(), 0x0400u) << baud;
        for (std::size_t a = 0; a < got.size(); ++a) {
            if ((a >= 0x01F0 && a < 0x0200) || (a >= 0x00F6 && a < 0x0100))
                continue;
            ASSERT_EQ(static_cast<std::uint8_t>(got[a]), before[a]) << baud << " at " << a;
        }
    }
}

TEST_F(FastTransferTest, CellsTheLoadWritesKeepWhatItWrote)
{
    // The end address the bootstrap's dump borrows, and the vectors, in
    // the program itself.
    MemoryImage image = test::OneBlock(test::CountingBytes(LoadSize), LoadAddress);
    const std::vector<std::uint8_t> top = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
    image.Add(0x17F5, top.data(), top.size(), "test");
    std::string failure;
    tape = *link::PrepareTapeFrom(image, request.file, failure);
    ASSERT_EQ(Send(), link::LinkOutcome::Done()) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("each block confirmed by the board's CRC"));
    EXPECT_TRUE(std::equal(top.begin(), top.end(), board.memory.begin() + 0x17F5));
    const std::vector<std::uint8_t>& program = tape.image.Blocks().back().bytes;
    EXPECT_TRUE(std::equal(program.begin(), program.end(), board.memory.begin() + LoadAddress));
}

TEST_F(FastTransferTest, AReceiveGivesTheCellsTheLoaderTookAsTheyWere)
{
    test::TempFolder folder;
    link::ReceiveRequest receive{"/dev/ttyKIM", 9600, {{0x0000, 0x07FF}, {0x17C0, 0x17FF}}, folder.Path("all.pap")};
    ASSERT_EQ(link::ReceiveMemory(board, receive, observer), link::LinkOutcome::Done())
        << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("Reading $0000-$07FF and $17C0-$17FF through the fast loader"));
    EXPECT_FALSE(observer.Logged("did not come whole")) << "the stack's top changes as it is read";
    EXPECT_EQ(ChangedOutside(0, 0), std::nullopt);
    std::string failure;
    std::vector<std::string> notes;
    const std::optional<link::TapeImage> got = link::PrepareTape(receive.output, 0, notes, failure);
    ASSERT_TRUE(got) << failure;
    ASSERT_EQ(got->image.Blocks().size(), 2u);
    const std::vector<std::uint8_t>& low = got->image.Blocks()[0].bytes;
    ASSERT_EQ(low.size(), 0x0800u);
    for (std::size_t a = 0; a < low.size(); ++a) {
        if ((a >= 0x01F0 && a < 0x0200) || (a >= 0x00F6 && a < 0x0100))
            continue;
        ASSERT_EQ(low[a], before[a]) << "at " << a;
    }
    const std::vector<std::uint8_t>& high = got->image.Blocks()[1].bytes;
    EXPECT_TRUE(std::equal(high.begin(), high.end(), before.begin() + 0x17C0));
}

// The faults of the link's own tables, met in the middle of the fast
// loader's blocks: each ends as it should, the memory loaded where the
// send went on, and every other cell as it was.
struct FastFault {
    const char* name;
    // Set on the board, given the counts of characters written and heard
    // when the first block went.
    std::function<void(SimulatedBoard&, int, int)> fault;
    std::optional<int> cancelAfter;
    link::LinkEnd end;
    const char* logged;
};

void PrintTo(const FastFault& c, std::ostream* out)
{
    *out << c.name;
}

class FastFaultTest : public FastTransferTest, public ::testing::WithParamInterface<FastFault> {};

TEST_P(FastFaultTest, EndsAsItShouldWithTheCellsAsTheyWere)
{
    const FastFault& c = GetParam();
    const Moment first = At("through the fast loader");
    ASSERT_GT(first.written, 0);
    c.fault(board, first.written, first.heard);
    observer.cancelAfter = c.cancelAfter;
    const link::LinkOutcome outcome = Send();
    EXPECT_EQ(outcome.end, c.end) << outcome.message << "\n" << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged(c.logged)) << ::testing::PrintToString(observer.log);
    if (c.end == link::LinkEnd::Done) {
        EXPECT_TRUE(Loaded());
    }
    if (!board.gone) {
        EXPECT_EQ(ChangedOutside(LoadAddress, LoadSize), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FastLoader, FastFaultTest,
    ::testing::Values(
        FastFault{"NoiseInABlock", [](SimulatedBoard& b, int first, int) { b.noise[first + 40] = 0x10; }, std::nullopt,
                  link::LinkEnd::Done, "The board did not confirm $2000-$20FF, sending it again"},
        FastFault{"ALostCharacter", [](SimulatedBoard& b, int first, int) { b.lost = {first + 300}; }, std::nullopt,
                  link::LinkEnd::Done, "The board did not confirm $2100-$21FF, sending it again"},
        // The echo of the first block's last byte and the two of its answer.
        FastFault{"NoiseOnTheAnswer",
                  [](SimulatedBoard& b, int, int heard) {
                      for (int i = 261; i < 264; ++i)
                          b.returnNoise[heard + i] = 0x04;
                  },
                  std::nullopt, link::LinkEnd::Done, "The board did not confirm $2000-$20FF, sending it again"},
        FastFault{"MemoryThatKeepsNothing", [](SimulatedBoard& b, int, int) { b.readOnly = {0x2310}; }, std::nullopt,
                  link::LinkEnd::Failed, "Loading $2300-$23E7 through the monitor"},
        FastFault{"Cancel", [](SimulatedBoard&, int, int) {}, 10, link::LinkEnd::Cancelled,
                  "Loading $2000-$23E7 through the fast loader"},
        FastFault{"HangUp", [](SimulatedBoard& b, int first, int) { b.lostAt = first + 500; }, std::nullopt,
                  link::LinkEnd::Failed, "Loading $2000-$23E7 through the fast loader"}),
    [](const ::testing::TestParamInfo<FastFault>& info) { return std::string(info.param.name); });

TEST_F(FastTransferTest, AGWhoseEchoDifferedIsNotTypedAgainIntoTheRunningBootstrap)
{
    // Where the echo of the G that starts the bootstrap comes back, in a
    // run without faults: after the display of its first cell.
    SimulatedBoard clean;
    std::copy(board.memory.begin(), board.memory.end(), clean.memory.begin());
    RecordingObserver quiet;
    ASSERT_EQ(link::SendProgram(clean, request, tape, quiet), link::LinkOutcome::Done());
    const std::string shown = "17C0 A9 ";
    const std::size_t display = clean.heard.find(shown + "G");
    ASSERT_NE(display, std::string::npos);
    // The board takes its G; only the echo changes on the way back.
    board.returnNoise[static_cast<int>(display + shown.size())] = 0x01;
    ASSERT_EQ(Send(), link::LinkOutcome::Done()) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("each block confirmed by the board's CRC")) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(ChangedOutside(LoadAddress, LoadSize), std::nullopt);
}

// Where the host hears the bootstrap's two passes over the loader's cells,
// in a run without faults on a board like this one.
int PassesHeardAt(const SimulatedBoard& board, const std::function<void(SimulatedBoard&)>& run)
{
    SimulatedBoard clean;
    std::copy(board.memory.begin(), board.memory.end(), clean.memory.begin());
    run(clean);
    const std::string cells(board.memory.begin() + 0x0100, board.memory.begin() + 0x01EF);
    const std::size_t at = clean.heard.find(cells + cells);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

TEST_F(FastTransferTest, NoiseOnTheBootstrapsSecondPassLeavesTheCellsAsTheFirstReadThem)
{
    const int pass = PassesHeardAt(board, [this](SimulatedBoard& clean) {
        RecordingObserver quiet;
        link::SendProgram(clean, request, tape, quiet);
    });
    ASSERT_GE(pass, 0);
    board.returnNoise[pass + 239 + 10] = 0x20;
    ASSERT_EQ(Send(), link::LinkOutcome::Done()) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("The board's two readings of $0100-$01EE differed; the first is the one put back"))
        << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("each block confirmed by the board's CRC"));
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(ChangedOutside(LoadAddress, LoadSize), std::nullopt);
}

TEST_F(FastTransferTest, APassCutShortLeavesTheLoaderInItsCellsAndSaysSo)
{
    const int pass = PassesHeardAt(board, [this](SimulatedBoard& clean) {
        RecordingObserver quiet;
        link::SendProgram(clean, request, tape, quiet);
    });
    ASSERT_GE(pass, 0);
    board.returnLost = {pass + 100};
    ASSERT_EQ(Send(), link::LinkOutcome::Done()) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("What $0100-$01EE held did not come back whole from the board: the cells will keep "
                                "the fast loader"))
        << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("The bootstrap's cells hold again what they held; $0100-$01EE keeps the fast loader"));
    EXPECT_TRUE(Loaded());
    const std::vector<std::uint8_t> loader = *link::LoaderFor(9600);
    EXPECT_TRUE(std::equal(loader.begin(), loader.end(), board.memory.begin() + 0x0100));
    for (std::uint16_t a = 0x0100; a < 0x01EF; ++a)
        before[a] = board.memory[a];
    EXPECT_EQ(ChangedOutside(LoadAddress, LoadSize), std::nullopt);
}

TEST_F(FastTransferTest, AReceiveOverCellsThatDidNotComeBackWholeFailsRatherThanGiveTheLoader)
{
    test::TempFolder folder;
    link::ReceiveRequest receive{"/dev/ttyKIM", 9600, {{0x0000, 0x07FF}}, folder.Path("low.bin")};
    const int pass = PassesHeardAt(board, [&receive](SimulatedBoard& clean) {
        RecordingObserver quiet;
        link::ReceiveMemory(clean, receive, quiet);
    });
    ASSERT_GE(pass, 0);
    std::filesystem::remove(receive.output);
    board.returnLost = {pass + 100};
    const link::LinkOutcome outcome = link::ReceiveMemory(board, receive, observer);
    EXPECT_EQ(outcome.end, link::LinkEnd::Failed) << ::testing::PrintToString(observer.log);
    EXPECT_NE(outcome.message.find("what $0100-$01EE held did not come back whole from the board"), std::string::npos)
        << outcome.message;
    EXPECT_FALSE(std::filesystem::exists(receive.output));
}

// A stop asked for once the board's clock has passed a moment.
class StopAt : public RecordingObserver {
public:
    StopAt(SimulatedBoard& board, link::Micros moment) : board_(board), moment_(moment) {}
    bool CancelRequested() override { return board_.Now() >= moment_; }

private:
    SimulatedBoard& board_;
    link::Micros moment_;
};

TEST_F(FastTransferTest, AStopAtAnyMomentLeavesTheBoardAtItsPromptWithEveryCellPutBack)
{
    // Through the bootstrap's passes, the loader's own bytes, its blocks
    // written and read, and the way out, directly and through an adapter
    // that holds the board's output 16 ms. The send ends with G at the
    // monitor's START, which a stop must keep from going.
    test::TempFolder folder;
    const link::ReceiveRequest receive{"/dev/ttyKIM", 9600, {{0x0400, 0x09FF}}, folder.Path("got.bin")};
    request.goAddr = 0x1C4F;
    for (const auto& [receiving, adapterMs] : {std::pair{false, 0}, {true, 0}, {false, 16}, {true, 16}}) {
        const auto fresh = [&, adapter = adapterMs] {
            board = adapter ? SimulatedBoard(9600, test::AdapterDelay{adapter * 1000.0, 370}) : SimulatedBoard();
            std::copy(before.begin(), before.end(), board.memory.begin());
        };
        const auto run = [&, reading = receiving](link::LinkObserver& observer) {
            return reading ? link::ReceiveMemory(board, receive, observer) : link::SendProgram(board, request, tape, observer);
        };
        fresh();
        RecordingObserver whole;
        ASSERT_EQ(run(whole), link::LinkOutcome::Done()) << ::testing::PrintToString(whole.log);
        ASSERT_TRUE(whole.Logged("through the fast loader"));
        // Up to the G, which takes the last 0.2 s.
        const link::Micros ends = board.Now() - link::Micros{200000};
        for (link::Micros moment{100000}; moment < ends; moment += link::Micros{100000}) {
            fresh();
            StopAt stop(board, moment);
            const link::LinkOutcome outcome = run(stop);
            const std::string at = (receiving ? "receive" : "send") + std::string(adapterMs ? " through the adapter" : "") +
                                   ", stop at " + std::to_string(moment.count() / 1000) + " ms";
            // The user's own send or receive is what was stopped.
            ASSERT_EQ(outcome.end, link::LinkEnd::Cancelled) << at << ": " << outcome.message;
            const bool told = receiving ? outcome.message.starts_with("The receive was cancelled")
                                        : outcome.message == "The send was cancelled before the load" ||
                                              outcome.message.starts_with("The load was cancelled at $") ||
                                              outcome.message.starts_with("The send was cancelled after the load");
            EXPECT_TRUE(told) << at << ": " << outcome.message;
            EXPECT_FALSE(board.startedAt == 0x1C4F) << at;
            // And the log, that the cells are as they were, once the
            // bootstrap's load had begun to change them.
            if (board.loadsStarted > 0) {
                EXPECT_TRUE(stop.Logged("The cells of the fast loader and its bootstrap hold again what they held"))
                    << at << "\n" << ::testing::PrintToString(stop.log);
            }
            EXPECT_EQ(ChangedOutside(receiving ? 0 : LoadAddress, receiving ? 0 : LoadSize), std::nullopt)
                << at << "\n" << ::testing::PrintToString(stop.log);
            // The board takes the next command.
            RecordingObserver next;
            link::SendRequest small = request;
            small.monitorOnly = true;
            small.goAddr.reset();
            EXPECT_EQ(link::SendProgram(board, small, tape, next), link::LinkOutcome::Done())
                << at << "\n" << ::testing::PrintToString(next.log);
        }
    }
}

TEST_F(FastTransferTest, ABoardThatDoesNotRunTheBootstrapIsLoadedThroughTheMonitor)
{
    // Its cells at $17C0 keep nothing, and what they hold goes back to the
    // prompt.
    const std::array<std::uint8_t, 3> toPrompt = {0x4C, 0x4F, 0x1C};
    for (std::uint16_t a = 0x17C0; a < 0x17E7; ++a)
        board.readOnly.insert(a);
    std::copy(toPrompt.begin(), toPrompt.end(), board.memory.begin() + 0x17C0);
    before = board.memory;
    ASSERT_EQ(Send(), link::LinkOutcome::Done()) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(observer.Logged("The fast loader's bootstrap did not answer"));
    EXPECT_TRUE(observer.Logged("Loading $2000-$23E7 through the monitor"));
    EXPECT_TRUE(observer.Logged("Read-back matches $2000-$23E7"));
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(ChangedOutside(LoadAddress, LoadSize), std::nullopt);
}

TEST_F(FastTransferTest, AfterAVisitThatCameToNothingAStopStillEndsAtOnceAWaitOnABoardThatKeepsSending)
{
    // The bootstrap's cells keep nothing and go back to the prompt; at
    // $0300 a program that prints on and on.
    const std::array<std::uint8_t, 3> toPrompt = {0x4C, 0x4F, 0x1C};
    for (std::uint16_t a = 0x17C0; a < 0x17E7; ++a)
        board.readOnly.insert(a);
    std::copy(toPrompt.begin(), toPrompt.end(), board.memory.begin() + 0x17C0);
    const std::array<std::uint8_t, 8> greets = {0xA9, 0x41, 0x20, 0xA0, 0x1E, 0x4C, 0x00, 0x03};
    std::copy(greets.begin(), greets.end(), board.memory.begin() + 0x0300);
    bool stop = false;
    const link::LinkTiming timing = link::TimingFor(9600, link::Micros{0});
    link::MonitorSession session(board, timing, "/dev/ttyKIM", [&] { return stop; });
    session.Wake();
    {
        link::LoaderVisit visit(board, session, timing, observer);
        ASSERT_FALSE(visit.Begin()) << ::testing::PrintToString(observer.log);
    }
    session.Go(0x0300);
    stop = true;
    const link::Micros stopped = board.Now();
    EXPECT_THROW(session.Wake(), link::LinkCancelled);
    EXPECT_LT(board.Now() - stopped, link::Micros{1000000});
}

TEST_F(FastTransferTest, TheMonitorAloneIsUsedWhenAskedForOrWhereItIsQuicker)
{
    const struct {
        const char* name;
        bool monitorOnly;
        std::size_t size;
        std::uint16_t address;
        const char* logged;
    } cases[] = {
        {"asked for", true, LoadSize, LoadAddress, "Loading through the monitor: the monitor alone was asked for"},
        {"small", false, 300, LoadAddress, "Loading through the monitor: for 300 bytes it is quicker than the fast loader"},
        {"over its cells", false, LoadSize, 0x0180,
         "Loading through the monitor: the fast loader needs $0100-$01EE, which the load overlaps"},
    };
    for (const auto& c : cases) {
        board = SimulatedBoard();
        observer = RecordingObserver();
        request.monitorOnly = c.monitorOnly;
        std::string failure;
        tape = *link::PrepareTapeFrom(test::OneBlock(test::CountingBytes(c.size), c.address), request.file, failure);
        ASSERT_EQ(Send(), link::LinkOutcome::Done()) << c.name;
        EXPECT_TRUE(observer.Logged(c.logged)) << c.name << ::testing::PrintToString(observer.log);
        EXPECT_FALSE(observer.Logged("Putting the fast loader")) << c.name;
    }
}

}  // namespace
}  // namespace zelto
