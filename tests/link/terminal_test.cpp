// The terminal's parts: what it shows of the board's output, its escape
// key, and its typing at the board's pace against the simulated KIM-1.

#include "escapekeys.h"
#include "formats/hextext.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "pacedtyper.h"
#include "programs/LineProgram.h"
#include "simulatedboard.h"
#include "tapetext.h"
#include "terminaloutput.h"
#include "terminalsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace zelto {
namespace {

using link::EscapedKey;
using link::Micros;
using test::SimulatedBoard;

struct OutputCase {
    const char* name;
    std::string fromBoard;
    std::string shown;
};

void PrintTo(const OutputCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminalOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(TerminalOutputTest, ShowsWhatATerminalShows)
{
    link::TerminalOutput output;
    std::string shown;
    for (const char c : GetParam().fromBoard)
        shown += output.Feed(static_cast<std::uint8_t>(c));
    EXPECT_EQ(shown, GetParam().shown);
}

const std::string Nuls(6, '\0');

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalOutputTest,
    ::testing::Values(OutputCase{"PromptWithoutPaddingOrXoff",
                                 "\x7f\r\n" + Nuls + "KIM\r\n" + Nuls + "0200 A9 ", "\nKIM\n0200 A9 "},
                      OutputCase{"LoadEndXoffHidden", "\x13 KIM\r\n" + Nuls + "0001 00 ", " KIM\n0001 00 "},
                      OutputCase{"EchoedReturnAndTheBoardsLineEndAreOneLineEnd", "A9.\r\r\n" + Nuls + "0201 ",
                                 "A9.\n0201 "},
                      OutputCase{"LoneReturnStays", "12\r34\n", "12\r34\n"},
                      OutputCase{"OtherBytesPass", std::string("\tA\x01\xC1", 4), std::string("\tA\x01\xC1", 4)}));

struct EscapeCase {
    const char* name;
    std::string keys;
    std::vector<EscapedKey> results;
};

void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EscapeKeysTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeKeysTest, TheKeyAfterCtrlBracketIsACommand)
{
    link::EscapeKeys escape;
    std::vector<EscapedKey> results;
    for (const char key : GetParam().keys)
        results.push_back(escape.Feed(static_cast<std::uint8_t>(key)));
    ASSERT_EQ(results.size(), GetParam().results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].kind, GetParam().results[i].kind) << i;
        EXPECT_EQ(results[i].key, GetParam().results[i].key) << i;
    }
}

constexpr auto ToBoard = EscapedKey::Kind::ToBoard;
constexpr auto Command = EscapedKey::Kind::Command;
constexpr auto Pending = EscapedKey::Kind::Pending;

INSTANTIATE_TEST_SUITE_P(
    Terminal, EscapeKeysTest,
    ::testing::Values(EscapeCase{"PlainKeysGoToTheBoard", "q\x03", {{ToBoard, 'q'}, {ToBoard, 0x03}}},
                      EscapeCase{"EscapeThenLetter", "\x1dq", {{Pending, 0}, {Command, 'q'}}},
                      EscapeCase{"UpperCaseIsTheSameCommand", "\x1dS", {{Pending, 0}, {Command, 's'}}},
                      EscapeCase{"TwiceSendsItOnce", "\x1d\x1d\x1d", {{Pending, 0}, {ToBoard, 0x1d}, {Pending, 0}}},
                      EscapeCase{"BackToKeysAfterACommand", "\x1dwq", {{Pending, 0}, {Command, 'w'}, {ToBoard, 'q'}}}));

struct LineEndCase {
    const char* name;
    std::string typed;
    std::vector<link::TypedKey> keys;
};

void PrintTo(const LineEndCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypedLineEndsTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(TypedLineEndsTest, LineFeedBecomesReturnAndKeysKnowTheirPlace)
{
    link::PacedTyper typer(link::TimingFor(9600));
    typer.Type(GetParam().typed);
    std::vector<link::TypedKey> keys;
    // Each key once its echo has come.
    for (Micros now{100000}; typer.HasQueued(); now += Micros{100000}) {
        const std::optional<link::TypedKey> key = typer.Take(now);
        ASSERT_TRUE(key);
        keys.push_back(*key);
        typer.Received(key->byte, now);
    }
    ASSERT_EQ(keys.size(), GetParam().keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].byte, GetParam().keys[i].byte) << i;
        EXPECT_EQ(keys[i].line, GetParam().keys[i].line) << i;
        EXPECT_EQ(keys[i].column, GetParam().keys[i].column) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TypedLineEndsTest,
    ::testing::Values(LineEndCase{"LineFeed", "a\nb", {{'a', 1, 1}, {'\r', 1, 2}, {'b', 2, 1}}},
                      LineEndCase{"ReturnLineFeedIsOneReturn", "a\r\nb", {{'a', 1, 1}, {'\r', 1, 2}, {'b', 2, 1}}},
                      LineEndCase{"EmptyLinesStay", "\n\r\r\n", {{'\r', 1, 1}, {'\r', 2, 1}, {'\r', 3, 1}}},
                      LineEndCase{"LineFeedReturnIsTwo", "\n\r", {{'\r', 1, 1}, {'\r', 2, 1}}}));

class RecordingScreen : public link::TerminalScreen {
public:
    void Show(const std::string& text) override { shown += text; }
    std::string shown;
};

// Monitor commands that store bytes from 0300 on, a few to a line.
std::string StoreCommands(const std::vector<std::uint8_t>& bytes)
{
    std::string text = "0300 ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Piece by piece, for GCC 12's -O3 on MinGW.
        text += test::Hex2(bytes[i]);
        text += '.';
        if (i % 8 == 7) {
            text += '\n';
            text += Hex4Text(static_cast<std::uint16_t>(0x0300 + i + 1));
            text += ' ';
        }
    }
    return text + "\n";
}

std::vector<std::uint8_t> SomeBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 53 + 0xA9);
    return bytes;
}

class TerminalSessionTest : public ::testing::Test {
protected:
    explicit TerminalSessionTest(test::AdapterDelay adapter = {})
        : board(9600, adapter), session(board, link::TimingFor(9600), "/dev/ttyKIM", screen)
    {
    }

    std::vector<std::uint8_t> Memory(std::uint16_t from, std::size_t count) const
    {
        return {board.memory.begin() + from, board.memory.begin() + from + static_cast<std::ptrdiff_t>(count)};
    }

    // Runs the session as a terminal does, a slice at a time, until the
    // board is done.
    void RunUntilSettled()
    {
        do {
            session.RunUntil(board.Now() + Micros{10000});
        } while (!session.Settled());
    }

    SimulatedBoard board;
    RecordingScreen screen;
    link::TerminalSession session;
};

// With and without a USB adapter that holds the board's output: through
// one with its default 16 ms timer, the monitor's commands go on the
// schedule, the rest at the echo's pace; with a 1 ms timer all of it goes
// at the echo's pace, which is faster there.
class TerminalTypingTest : public TerminalSessionTest, public ::testing::WithParamInterface<test::AdapterDelay> {
protected:
    TerminalTypingTest() : TerminalSessionTest(GetParam()) {}
};

TEST_P(TerminalTypingTest, TypedMonitorCommandsLandByteForByte)
{
    session.Wake();
    const std::vector<std::uint8_t> bytes = SomeBytes(64);
    EXPECT_EQ(session.TypeWhole(StoreCommands(bytes)), std::nullopt);
    EXPECT_EQ(Memory(0x0300, bytes.size()), bytes);
    EXPECT_EQ(board.violations, std::vector<std::string>{});
    EXPECT_NE(screen.shown.find("\n0340 00 "), std::string::npos) << screen.shown;
}

TEST_P(TerminalTypingTest, APasteThatComesAtOnceLandsWhole)
{
    session.Wake();
    const std::vector<std::uint8_t> bytes = SomeBytes(40);
    // A tape typed into the loader, then monitor commands, all at once.
    const std::string tape = test::Record(0x0400, bytes) + "\r\n" + test::EndRecord(1) + "\r\n";
    session.Typer().Type("L" + tape + StoreCommands(bytes));
    RunUntilSettled();
    EXPECT_EQ(Memory(0x0400, bytes.size()), bytes);
    EXPECT_EQ(Memory(0x0300, bytes.size()), bytes);
    EXPECT_EQ(board.errs, 0);
    EXPECT_EQ(board.violations, std::vector<std::string>{});
}

TEST_P(TerminalTypingTest, AProgramThatPrintsAfterGIsWaitedFor)
{
    std::copy(test::LineProgram.bytes.begin(), test::LineProgram.bytes.end(), board.memory.begin() + test::LineProgram.address);
    session.Wake();
    // The keys come at once; the program's greeting starts after G. The
    // monitor's commands before G go on the schedule through an adapter.
    session.Typer().Type("0300 11.22.33.44.55.66.77.88.\r0200 GFIRST\rSECOND\rQ\r0201 ");
    RunUntilSettled();
    EXPECT_EQ(board.violations, std::vector<std::string>{});
    EXPECT_EQ(Memory(0x0300, 8), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_NE(screen.shown.find("HELLO FROM 0200\nFIRST\nREAD FIRST\nSECOND\nREAD SECOND\nQ\nKIM\n0200 "),
              std::string::npos)
        << screen.shown;
    EXPECT_NE(screen.shown.find("0201 \n0201 " + test::Hex2(test::LineProgram.bytes[1]) + " "), std::string::npos)
        << screen.shown;
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalTypingTest,
                         ::testing::Values(test::AdapterDelay{}, test::AdapterDelay{1000, 370},
                                           test::AdapterDelay{16000, 820}),
                         [](const ::testing::TestParamInfo<test::AdapterDelay>& info) {
                             return info.param.Active()
                                        ? "Adapter" + std::to_string(static_cast<int>(info.param.latencyUs / 1000)) + "ms"
                                        : std::string("NoAdapter");
                         });

class ThroughAdapterTest : public TerminalSessionTest {
protected:
    ThroughAdapterTest() : TerminalSessionTest({16000, 820}) {}
};

TEST_F(ThroughAdapterTest, KeysDoNotWaitARoundTripEach)
{
    session.Wake();
    const std::string text = StoreCommands(SomeBytes(64));
    const Micros start = board.Now();
    ASSERT_EQ(session.TypeWhole(text), std::nullopt);
    // Simulated time: at the echo's pace each key would take more than the
    // adapter's 16 ms.
    EXPECT_LT(board.Now() - start, static_cast<long>(text.size()) * Micros{16000});
}

TEST_F(ThroughAdapterTest, AfterADifferenceTheTerminalTypesOnAtTheEchosPace)
{
    session.Wake();
    // Line 2's '3' misread: the board opens 0108 instead of 0308.
    board.misreads[32] = 0x02;
    const std::vector<std::uint8_t> bytes = SomeBytes(32);
    session.Typer().Type(StoreCommands(bytes));
    RunUntilSettled();
    // A terminal drops nothing typed: lines 3 and 4 land where they say.
    EXPECT_EQ(Memory(0x0310, 16), std::vector<std::uint8_t>(bytes.begin() + 16, bytes.end()));
}

struct DifferenceCase {
    const char* name;
    // What goes wrong with which character (the wake's DEL is 0): noise on
    // the line (the echo shows it), or the CPU's misreading (only the
    // board's answer shows it).
    int character;
    std::uint8_t bits;
    bool misread;
    std::string failure;
};

void PrintTo(const DifferenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScheduleDifferenceTest : public TerminalSessionTest, public ::testing::WithParamInterface<DifferenceCase> {
protected:
    ScheduleDifferenceTest() : TerminalSessionTest({16000, 820}) {}
};

TEST_P(ScheduleDifferenceTest, StopsTheTypingNamingLineAndColumn)
{
    session.Wake();
    if (GetParam().misread)
        board.misreads[GetParam().character] = GetParam().bits;
    else
        board.noise[GetParam().character] = GetParam().bits;
    // Line 1 (30 keys) goes at the echo's pace until the echo's delay is
    // known; line 2 on the schedule.
    EXPECT_EQ(session.TypeWhole(StoreCommands(SomeBytes(32))), GetParam().failure);
    // The typing stopped within the round trip: line 3 never went.
    EXPECT_EQ(board.received.find("0310 "), std::string::npos) << board.received;
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, ScheduleDifferenceTest,
    ::testing::Values(
        // Line 2 is "0308 " from character 31 on; bit 1 makes '3' a '1'.
        DifferenceCase{"EchoDiffers", 32, 0x02, false,
                       "the echo of line 2, column 2 differs: typed '3', the board echoed '1'"},
        DifferenceCase{"CellDiffers", 32, 0x02, true,
                       "the board's answer to line 2, column 5 differs: after ' ' the monitor shows another cell"},
        // The second '.' of line 2 taken as a ','.
        DifferenceCase{"DotMisread", 41, 0x02, true,
                       "the board's answer to line 2, column 11 differs: after '.' the monitor shows another cell"}),
    [](const ::testing::TestParamInfo<DifferenceCase>& info) { return std::string(info.param.name); });

TEST_F(TerminalSessionTest, AnEchoThatDiffersNamesItsLineAndColumn)
{
    session.Wake();
    // The DEL was character 0; line 2's third character is 12.
    board.noise[12] = 0x01;
    EXPECT_EQ(session.TypeWhole("0300 A9.\n0301 55.\n"),
              "the echo of line 2, column 3 differs: typed '0', the board echoed '1'");
}

TEST_F(TerminalSessionTest, ABoardThatKeepsSendingEndsTheTypingWithTheMessageThatSaysSo)
{
    // A program left running greets 30 times a second, from the first
    // character the board hears on; the text typed, the board never ends.
    board.chatter = {{"HELLO WORLD\r\n", 1e6 / 30}};
    board.Write(0x00);
    EXPECT_EQ(session.TypeWhole(""), link::KeepsSendingMessage("/dev/ttyKIM"));
    EXPECT_LT(board.Now(), Micros{20000000});
    // A stop ends the wait at once.
    const Micros before = board.Now();
    EXPECT_EQ(session.TypeWhole("", [] { return true; }), link::TypingCancelledMessage());
    EXPECT_LT(board.Now() - before, Micros{100000});
}

TEST_F(TerminalSessionTest, ASilentBoardIsNoAnswerAndTheTerminalGoesOn)
{
    board.silent = true;
    session.Typer().Type("12");
    RunUntilSettled();
    // Told once for the silence, not for each key.
    const std::optional<link::TypedKey> missed = session.TakeMissedEcho();
    ASSERT_TRUE(missed);
    EXPECT_EQ(missed->byte, '1');
    EXPECT_EQ(session.TakeMissedEcho(), std::nullopt);
    EXPECT_EQ(session.TypeWhole("0300 "), link::NoAnswerMessage("/dev/ttyKIM"));
    EXPECT_EQ(screen.shown, "");
}

}  // namespace
}  // namespace zelto
