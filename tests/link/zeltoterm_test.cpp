// zeltolink's terminal end to end: the built program runs in a
// pseudo-terminal of its own, typed at as a person would, and talks through
// another one to the KIM-1 model.

#include "formats/hextext.h"
#include "kim1board.h"
#include "programs/HelloProgram.h"
#include "programs/LineProgram.h"
#include "terminalcommandtable.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zelto {
namespace {

using namespace std::chrono_literals;
using test::Kim1Board;
using test::Kim1BoardOptions;
using Clock = std::chrono::steady_clock;

// A program in a pseudo-terminal: what it shows, and the keys typed at it.
class PtyProgram {
public:
    explicit PtyProgram(const std::vector<std::string>& arguments)
    {
        termios modes{};
        cfmakeraw(&modes);
        modes = CookedModes();
        pid_ = forkpty(&master_, nullptr, &modes, nullptr);
        if (pid_ == 0) {
            std::vector<char*> argv;
            std::string program = ZELTOLINK_PATH;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& argument : copies)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(ZELTOLINK_PATH, argv.data());
            _exit(127);
        }
    }

    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    ~PtyProgram()
    {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }

    // The modes a shell leaves its terminal in.
    static termios CookedModes()
    {
        termios modes{};
        modes.c_iflag = ICRNL | IXON | BRKINT;
        modes.c_oflag = OPOST | ONLCR;
        modes.c_cflag = CS8 | CREAD | HUPCL;
        modes.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
        modes.c_cc[VINTR] = 3;
        modes.c_cc[VERASE] = 0x7F;
        modes.c_cc[VEOF] = 4;
        modes.c_cc[VMIN] = 1;
        cfsetispeed(&modes, B38400);
        cfsetospeed(&modes, B38400);
        return modes;
    }

    void Type(const std::string& keys) const
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads what it shows until text has appeared (from where the last
    // wait found its text on), or the time is up.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 10s)
    {
        const Clock::time_point end = Clock::now() + limit;
        for (;;) {
            const std::size_t found = shown.find(text, searchFrom_);
            if (found != std::string::npos) {
                searchFrom_ = found + text.size();
                return true;
            }
            if (Clock::now() >= end || !ReadSome(end))
                return false;
        }
    }

    // Waits for the program to end; its exit status, or 128 + the signal.
    int Wait(std::chrono::milliseconds limit = 10s)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (!status_ && Clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (!ReadSome(Clock::now() + 20ms))
                std::this_thread::sleep_for(5ms);
        }
        while (ReadSome(Clock::now() + 10ms)) {
        }
        return status_.value_or(-1);
    }

    void Signal(int signal) const { kill(pid_, signal); }

    // The terminal's modes now: on Linux the master side tells the slave's.
    termios Modes() const
    {
        termios modes{};
        tcgetattr(master_, &modes);
        return modes;
    }

    std::string shown;

private:
    bool ReadSome(Clock::time_point end)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd output{master_, POLLIN, 0};
        if (poll(&output, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
            return false;
        char bytes[4096];
        const ssize_t got = read(master_, bytes, sizeof bytes);
        if (got <= 0)
            return false;
        shown.append(bytes, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    std::size_t searchFrom_ = 0;
    std::optional<int> status_;
};

// Monitor commands that store the bytes from from on, eight to a line.
std::string StoreCommands(std::uint16_t from, const std::string& bytes)
{
    std::string text = Hex4Text(from) + " ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char digits[2];
        PutHex2(digits, static_cast<std::uint8_t>(bytes[i]));
        text += std::string(digits, 2) + ".";
        if (i % 8 == 7)
            text += "\n" + Hex4Text(static_cast<std::uint16_t>(from + i + 1)) + " ";
    }
    return text + "\n";
}

// A program for the board: LDA #$00, STA $1700, JMP $0200, and more.
const std::string Program = std::string("\xA9\x00\x8D\x00\x17\x4C\x00\x02", 8) + test::CountingBytes(56);

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

bool SameModes(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

struct Result {
    int status;
    std::string out;
    std::string err;
};

class ZeltotermTest : public ::testing::Test {
protected:
    // zeltolink without a terminal, for type.
    Result Run(const std::vector<std::string>& arguments)
    {
        std::string command = std::string("'") + ZELTOLINK_PATH + "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        command += " </dev/null >'" + folder.Path("out") + "' 2>'" + folder.Path("err") + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(folder.Path("out")),
                test::ReadFile(folder.Path("err"))};
    }

    std::string TextFile(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Path(name);
        test::WriteFile(path, text);
        return path;
    }

    test::TempFolder folder;
};

struct LineCase {
    const char* name;
    test::AdapterDelay adapter;
    std::string baud;
    // How much of the program goes.
    std::size_t bytes;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

// Straight to the board, and through a USB adapter with its default 16 ms
// latency timer, where the monitor's commands go on the schedule. A pty
// hands a character over late now and then on a busy machine (its kernel
// worker runs late, by several milliseconds), which a real adapter's driver
// does not: a late digit meets the next one, a late `.` prints its cell
// into the next key's time. At 1200 baud the monitor reads two characters
// back to back right, and the schedule's margin after a cell is 12 ms.
class ZeltotermLineTest : public ZeltotermTest, public ::testing::WithParamInterface<LineCase> {
protected:
    std::string Part() const { return Program.substr(0, GetParam().bytes); }
};

TEST_P(ZeltotermLineTest, TypeLandsAProgramByteForByte)
{
    Kim1Board board({}, GetParam().adapter);
    const Result result = Run({"type", "--port", board.PortName(), "--baud", GetParam().baud, "--wake",
                               TextFile("prog.txt", StoreCommands(0x0300, Part()))});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Bytes(board.Memory(0x0300, Part().size())), Part());
    EXPECT_EQ(board.MisreadCount(), 0u);
    // What the board printed, as a terminal shows it.
    EXPECT_NE(result.out.find("\nKIM\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("0300 \n0300 00 A9.\n0301 00 00.\n0302 00 8D."), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\0'), std::string::npos);
}

TEST_P(ZeltotermLineTest, APastedBurstLandsWhole)
{
    Kim1Board board({}, GetParam().adapter);
    PtyProgram term({"term", "--port", board.PortName(), "--baud", GetParam().baud, "--wake"});
    ASSERT_TRUE(term.WaitFor("KIM")) << term.shown;
    // The whole paste at once, as a terminal program hands it over. Its
    // last line's CR opens the cell after the last stored one, and so does
    // the CR after the next address that ends it: once that cell shows the
    // second time, the last key has been read.
    term.Type(StoreCommands(0x0300, Part()));
    const std::string lastCell = Hex4Text(static_cast<std::uint16_t>(0x0300 + Part().size() + 1)) + " 00 ";
    ASSERT_TRUE(term.WaitFor(lastCell, 30s)) << term.shown;
    ASSERT_TRUE(term.WaitFor(lastCell, 30s)) << term.shown;
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0) << term.shown;
    EXPECT_EQ(Bytes(board.Memory(0x0300, Part().size())), Part());
    EXPECT_EQ(board.MisreadCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Zeltoterm, ZeltotermLineTest,
                         ::testing::Values(LineCase{"NoAdapter", {}, "9600", Program.size()},
                                           LineCase{"Adapter16msAt1200", {16000, 0}, "1200", 16}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(ZeltotermTest, AFixedFastPaceLosesCharactersOnTheModel)
{
    // The paced typing's comparison: a terminal's fixed 2 ms a character
    // sends while the board prints its answer to each `.`.
    Kim1Board board;
    const int port = open(board.PortName().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    termios modes{};
    tcgetattr(port, &modes);
    cfmakeraw(&modes);
    cfsetispeed(&modes, B9600);
    cfsetospeed(&modes, B9600);
    modes.c_cflag |= CSTOPB | CLOCAL | CREAD;
    tcsetattr(port, TCSANOW, &modes);
    const std::string text = "\x7f" + StoreCommands(0x0300, Program.substr(0, 16));
    for (const char c : text) {
        ASSERT_EQ(write(port, &c, 1), 1);
        std::this_thread::sleep_for(c == '\x7f' ? 100ms : 2ms);
    }
    std::this_thread::sleep_for(200ms);
    close(port);
    EXPECT_GT(board.MisreadCount(), 0u);
    EXPECT_NE(Bytes(board.Memory(0x0300, 16)), Program.substr(0, 16));
}

TEST_F(ZeltotermTest, TypeFailsAtAnEchoThatDiffersNamingLineAndColumn)
{
    Kim1BoardOptions options;
    // DEL is character 0, line 1 "0300 A9." and its CR 1-9: line 2's
    // sixth character, the first "5" of "55", is 15; bit 1 makes it "7".
    options.flips.push_back({15, 1});
    Kim1Board board(options);
    const Result result = Run({"type", "--port", board.PortName(), "--wake", TextFile("t.txt", "0300 A9.\n0301 55.\n")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\nthe echo of line 2, column 6 differs: typed '5', the board echoed '7'\n");
}

TEST_F(ZeltotermTest, TypeToASilentBoardIsNoAnswer)
{
    Kim1BoardOptions options;
    options.silent = true;
    Kim1Board board(options);
    const Result result = Run({"type", "--port", board.PortName(), TextFile("t.txt", "0300 ")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\nno answer from the board on " + board.PortName() +
                              ": reset it in TTY mode, then try again\n");
}

TEST_F(ZeltotermTest, ACaptureThatCannotBeOpenedIsRefusedBeforeTheBoardHearsAnything)
{
    Kim1Board board;
    const std::string capture = folder.Path("nodir/capture.txt");
    const std::string text = TextFile("t.txt", "0200 \n");
    const std::string program = TextFile("p.bin", Program);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"term", "--port", board.PortName(), "--wake", "--capture", capture},
          std::vector<std::string>{"type", "--port", board.PortName(), "--wake", "--capture", capture, text},
          std::vector<std::string>{"send", "--port", board.PortName(), "--term", "--capture", capture, program}}) {
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 1) << arguments[0];
        EXPECT_EQ(result.err, "Error opening file " + capture + "\n") << arguments[0];
        EXPECT_EQ(result.out.find("***"), std::string::npos) << result.out;
    }
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

TEST_F(ZeltotermTest, NothingIsSentUntilTheUserTypes)
{
    Kim1Board board;
    PtyProgram term({"term", "--port", board.PortName()});
    ASSERT_TRUE(term.WaitFor("Ctrl-] q quits")) << term.shown;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(board.ReceivedCount(), 0u);
    // Typed keys go out, the host's own echo off: what shows is the board's.
    term.Type("\x7f");
    ASSERT_TRUE(term.WaitFor("KIM\r\n0000 00 ")) << term.shown;
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0);
    EXPECT_EQ(board.ReceivedCount(), 1u);
}

TEST_F(ZeltotermTest, EscapeCommands)
{
    Kim1Board board;
    const std::string capture = folder.Path("capture.txt");
    test::WriteFile(capture, "before\n");
    PtyProgram term({"term", "--port", board.PortName(), "--capture", capture});
    ASSERT_TRUE(term.WaitFor("Capturing to " + capture)) << term.shown;

    term.Type("\x1dw");
    ASSERT_TRUE(term.WaitFor("KIM\r\n0000 00 ")) << term.shown;
    term.Type("\x1dh");
    ASSERT_TRUE(term.WaitFor("c  capture on/off")) << term.shown;

    // t types a text file, as type does.
    term.Type("\x1dt");
    ASSERT_TRUE(term.WaitFor("Text file to type: ")) << term.shown;
    term.Type(TextFile("t.txt", StoreCommands(0x0300, Program.substr(0, 8))) + "\r");
    ASSERT_TRUE(term.WaitFor("0308 00 ")) << term.shown;

    // s sends a program, asking for its address as an image.
    const std::string image = folder.Path("prog.bin");
    test::WriteFile(image, Program);
    term.Type("\x1ds");
    ASSERT_TRUE(term.WaitFor("Program file to send: ")) << term.shown;
    term.Type(image + "\r");
    ASSERT_TRUE(term.WaitFor("Load address [0200]: ")) << term.shown;
    term.Type("0400\r");
    ASSERT_TRUE(term.WaitFor("Loaded $0400-$043F into the board", 30s)) << term.shown;

    // c stops the capture; what comes after is not in it.
    term.Type("\x1d" "c");
    ASSERT_TRUE(term.WaitFor("Capture to " + capture + " stopped")) << term.shown;
    term.Type("0500 ");
    ASSERT_TRUE(term.WaitFor("0500 00 ")) << term.shown;

    // Ctrl-] twice sends Ctrl-] itself; b a break; an unknown letter says so.
    term.Type("\x1d\x1d");
    term.Type("\x1d" "b");
    ASSERT_TRUE(term.WaitFor("*** Sent a break")) << term.shown;
    term.Type("\x1dz");
    ASSERT_TRUE(term.WaitFor("Ctrl-] z is no command; Ctrl-] h lists them")) << term.shown;
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0) << term.shown;

    EXPECT_EQ(Bytes(board.Memory(0x0300, 8)), Program.substr(0, 8));
    EXPECT_EQ(Bytes(board.Memory(0x0400, Program.size())), Program);
    EXPECT_NE(term.shown.find("\x1d"), std::string::npos);
    const std::string captured = test::ReadFile(capture);
    EXPECT_EQ(captured.rfind("before\n\nKIM\n0000 00 ", 0), 0u) << captured;
    EXPECT_NE(captured.find("0308 00 "), std::string::npos) << captured;
    EXPECT_EQ(captured.find("***"), std::string::npos) << captured;
    EXPECT_EQ(captured.find("0500"), std::string::npos) << captured;
}

// What each command of the terminals' table shows when its key follows
// Ctrl-]: a row without an entry here fails, so that a new command is
// tried in zeltolink term too.
const std::map<link::TerminalCommand, std::string> CommandAnswers = {
    {link::TerminalCommand::Wake, "KIM\r\n0000 00 "},
    {link::TerminalCommand::TypeFile, "Text file to type: "},
    {link::TerminalCommand::SendProgram, "Program file to send: "},
    {link::TerminalCommand::ReceiveMemory, "Receive from and to (both included) [0200 02FF]: "},
    {link::TerminalCommand::Break, "*** Sent a break"},
    {link::TerminalCommand::Capture, "Capture to file: "},
    {link::TerminalCommand::Help, "Ctrl-] then:"},
    {link::TerminalCommand::Quit, ""},
};

TEST_F(ZeltotermTest, OffersEveryCommandOfTheTable)
{
    Kim1Board board;
    PtyProgram term({"term", "--port", board.PortName()});
    ASSERT_TRUE(term.WaitFor("Ctrl-] q quits")) << term.shown;
    term.Type("\x1dh");
    for (const link::TerminalCommandRow& row : link::TerminalCommandTable())
        ASSERT_TRUE(term.WaitFor(std::string("  ") + row.key + "  " + row.help + "\r\n")) << row.name << term.shown;
    for (const link::TerminalCommandRow& row : link::TerminalCommandTable()) {
        ASSERT_EQ(CommandAnswers.count(row.command), 1u) << row.name;
        if (row.command == link::TerminalCommand::Quit)
            continue;
        // Upper case as well; a question is left with Esc.
        term.Type(std::string("\x1d") + static_cast<char>(row.key - 'a' + 'A'));
        ASSERT_TRUE(term.WaitFor(CommandAnswers.at(row.command))) << row.name << term.shown;
        if (CommandAnswers.at(row.command).ends_with(": "))
            term.Type("\x1b");
    }
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0) << term.shown;
    EXPECT_EQ(term.shown.find("is no command"), std::string::npos) << term.shown;
}

TEST_F(ZeltotermTest, ReceiveWritesTheBoardsMemoryAndTheTerminalGoesOn)
{
    Kim1Board board;
    board.SetMemory(0x0300, {0x5A, 0xA5, 0x17});
    const std::string output = folder.Path("back.pap");
    PtyProgram term({"term", "--port", board.PortName(), "--wake"});
    ASSERT_TRUE(term.WaitFor("KIM\r\n0000 00 ")) << term.shown;

    // Ctrl-] r, and the range typed at its question.
    const auto receive = [&](const std::string& range) {
        term.Type("\x1dr");
        ASSERT_TRUE(term.WaitFor("[0200 02FF]: ")) << term.shown;
        term.Type(range + "\r");
    };
    // A range that is none is told, and nothing is asked further.
    receive("0302 0300");
    ASSERT_TRUE(term.WaitFor("Please type two addresses, the first not above the second, each ")) << term.shown;

    receive("0300 $0302");
    ASSERT_TRUE(term.WaitFor("Receive into file: ")) << term.shown;
    term.Type(output + "\r");
    ASSERT_TRUE(term.WaitFor("Wrote $0300-$0302 to " + output, 30s)) << term.shown;
    term.Type("0301 ");
    ASSERT_TRUE(term.WaitFor("0301 A5 ")) << term.shown;

    // An output that cannot be created is refused before the board hears it.
    const std::size_t heard = board.ReceivedCount();
    receive("");
    ASSERT_TRUE(term.WaitFor("Receive into file: ")) << term.shown;
    term.Type(folder.Path("nodir/back.bin") + "\r");
    ASSERT_TRUE(term.WaitFor("opening file " + folder.Path("nodir/back.bin"))) << term.shown;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(board.ReceivedCount(), heard);
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0) << term.shown;

    const Result result = Run({"receive", "--port", board.PortName(), "--from", "0300", "--to", "0302",
                               folder.Path("again.pap")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(test::ReadFile(output).find("5AA517"), std::string::npos) << test::ReadFile(output);
    EXPECT_EQ(test::ReadFile(output), test::ReadFile(folder.Path("again.pap")));
}

TEST_F(ZeltotermTest, SendGoTermShowsWhatTheProgramPrints)
{
    Kim1Board board;
    const std::string image = folder.Path("prog.bin");
    test::WriteFile(image, std::string(test::LineProgram.bytes.begin(), test::LineProgram.bytes.end()));
    PtyProgram term({"send", "--port", board.PortName(), "--go", "$0200", "--term", image});
    ASSERT_TRUE(term.WaitFor("Started the program at $0200", 30s)) << term.shown;
    ASSERT_TRUE(term.WaitFor("HELLO FROM 0200")) << term.shown;
    term.Type("HI THERE\r");
    ASSERT_TRUE(term.WaitFor("READ HI THERE")) << term.shown;
    term.Type("Q\r");
    // JSR, the program's first byte.
    ASSERT_TRUE(term.WaitFor("KIM\r\n0200 20 ")) << term.shown;
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0) << term.shown;
    EXPECT_EQ(board.MisreadCount(), 0u);
}

// What a new user writes first, assembled with the build: loaded, started,
// and its HELLO and the monitor's prompt come back over the line.
TEST_F(ZeltotermTest, SendGoRunsHelloAndTheMonitorPromptsAfterIt)
{
    Kim1Board board;
    const std::string image = folder.Path("hello.bin");
    test::WriteFile(image, std::string(test::HelloProgram.bytes.begin(), test::HelloProgram.bytes.end()));
    PtyProgram term({"send", "--port", board.PortName(), "--go", "$0200", "--term", image});
    ASSERT_TRUE(term.WaitFor("Started the program at $0200", 30s)) << term.shown;
    // LDX #0, the program's first byte, in the open cell.
    ASSERT_TRUE(term.WaitFor("HELLO\r\n\r\nKIM\r\n0200 A2 ")) << term.shown;
    // The monitor reads again.
    term.Type(" ");
    ASSERT_TRUE(term.WaitFor(" \r\n0200 A2 ")) << term.shown;
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0) << term.shown;
    EXPECT_EQ(board.MisreadCount(), 0u);
    EXPECT_EQ(board.StartedAt(), std::optional<std::uint16_t>(0x0200));
}

struct WayOut {
    const char* name;
    // What ends it, after the prompt has shown.
    void (*end)(PtyProgram& term, Kim1Board& board);
    int status;
    const char* message;
};

void PrintTo(const WayOut& c, std::ostream* out)
{
    *out << c.name;
}

class TermWayOutTest : public ZeltotermTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(TermWayOutTest, RestoresTheTerminalsModes)
{
    Kim1Board board;
    PtyProgram term({"term", "--port", board.PortName(), "--wake"});
    const termios before = PtyProgram::CookedModes();
    ASSERT_TRUE(term.WaitFor("KIM")) << term.shown;
    EXPECT_FALSE(term.Modes().c_lflag & ICANON);
    GetParam().end(term, board);
    EXPECT_EQ(term.Wait(), GetParam().status) << term.shown;
    EXPECT_TRUE(SameModes(term.Modes(), before));
    EXPECT_NE(term.shown.find(GetParam().message), std::string::npos) << term.shown;
}

INSTANTIATE_TEST_SUITE_P(
    Zeltoterm, TermWayOutTest,
    ::testing::Values(WayOut{"Quit", [](PtyProgram& term, Kim1Board&) { term.Type("\x1dq"); }, 0, ""},
                      WayOut{"Terminated", [](PtyProgram& term, Kim1Board&) { term.Signal(SIGTERM); },
                             128 + SIGTERM, ""},
                      WayOut{"HungUp", [](PtyProgram& term, Kim1Board&) { term.Signal(SIGHUP); }, 128 + SIGHUP, ""},
                      WayOut{"PortGone", [](PtyProgram&, Kim1Board& board) { board.Disconnect(); }, 1,
                             "lost the connection to the board on "}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST_F(ZeltotermTest, ASilentBoardIsToldOnceAndTheTerminalGoesOn)
{
    Kim1BoardOptions options;
    options.silent = true;
    Kim1Board board(options);
    PtyProgram term({"term", "--port", board.PortName()});
    ASSERT_TRUE(term.WaitFor("Ctrl-] q quits")) << term.shown;
    term.Type("0300 ");
    ASSERT_TRUE(term.WaitFor("No echo from the board on " + board.PortName())) << term.shown;
    term.Type("\x1dw");
    ASSERT_TRUE(term.WaitFor("no answer from the board on ")) << term.shown;
    term.Type("\x1dq");
    EXPECT_EQ(term.Wait(), 0) << term.shown;
    EXPECT_EQ(term.shown.find("No echo", term.shown.find("No echo") + 1), std::string::npos) << term.shown;
}

}  // namespace
}  // namespace zelto
