/*
 * Drives the board model from the host's side, through a real slave port with real termios
 * settings, and compares both the bytes that come back and the state the model reports. HostPort
 * stands for the program at the other end, and the last tests spawn the command-line program
 * itself. In the sessions that get answers, the first character is DEL, since the board measures
 * its bit time from it, and the prompt is read to the end before more is sent: the model does not
 * listen while it prints. Expected lengths count the six NULs in a new line.
 */
#include "kim1board.h"
#include "tapetext.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zelto::test {
namespace {

using namespace std::chrono_literals;

// The NULs need the counted constructor, since a literal converted to a string would end at the
// first one. NewLine is 8 characters, so Prompt is 8 + 3 + 8 + 8 = 27.
const std::string NewLine = "\r\n" + std::string(6, '\0');
const std::string Prompt = NewLine + "KIM" + NewLine + "0000 00 ";

// The host's end of the line: the slave side opened as a program opens a
// serial port.
class HostPort {
public:
    explicit HostPort(const std::string& name, speed_t speed = B9600, bool twoStopBits = true, bool markParity = false)
    {
        // Non-blocking, so that Read can keep to its own deadline. If the open fails, fd_ stays -1
        // and IsOpen tells the test.
        fd_ = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0)
            SetFraming(speed, twoStopBits, markParity);
    }
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;
    ~HostPort()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    bool IsOpen() const { return fd_ >= 0; }

    void SetFraming(speed_t speed, bool twoStopBits, bool markParity = false)
    {
        termios settings{};
        tcgetattr(fd_, &settings);
        // Raw mode keeps the terminal layer from echoing input or translating CR and LF, which
        // would spoil the exact comparisons. It also clears parity, so the mark setting below
        // starts from none.
        cfmakeraw(&settings);
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
        settings.c_cflag |= CLOCAL | CREAD;
        if (twoStopBits)
            settings.c_cflag |= CSTOPB;
        else
            settings.c_cflag &= ~CSTOPB;
        // With CMSPAR, PARODD selects a parity bit that is constantly 1 (mark) instead of odd
        // parity.
        if (markParity)
            settings.c_cflag |= PARENB | PARODD | CMSPAR;
        tcsetattr(fd_, TCSANOW, &settings);
    }

    // A failed assertion here leaves only Write; the calling test goes on, with the failure
    // recorded.
    void Write(const std::string& text) { ASSERT_EQ(write(fd_, text.data(), text.size()), ssize_t(text.size())); }

    // Reads until count bytes came, the line dropped or the safety timeout
    // passed.
    std::string Read(std::size_t count)
    {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (text.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{fd_, POLLIN, 0};
            // The short timeout brings the loop back to check its deadline even when nothing
            // arrives.
            if (poll(&fd, 1, 50) <= 0)
                continue;
            char bytes[256];
            // Never takes more than was asked for, so that what follows stays in the port for the
            // next Read.
            const ssize_t got = read(fd_, bytes, std::min(sizeof bytes, count - text.size()));
            if (got > 0)
                text.append(bytes, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EAGAIN) {
                // End of file or an error other than EAGAIN means that the other side is gone;
                // what came before it is still returned.
                dropped_ = true;
                break;
            }
        }
        return text;
    }

    // A character at a time, each after the echo of the one before and a
    // sleep of 1 ms: slower than the board needs, however late the sleep.
    std::string WritePaced(const std::string& text)
    {
        std::string echo;
        for (const char c : text) {
            Write(std::string(1, c));
            echo += Read(1);
            std::this_thread::sleep_for(1ms);
        }
        return echo;
    }

    bool Dropped() const { return dropped_; }

private:
    int fd_ = -1;
    bool dropped_ = false;
};

// Waits (with a safety timeout) until the board has received count characters.
void WaitForReceived(const Kim1Board& board, std::size_t count)
{
    // Running out of time is no failure in itself; the checks after the call have to show it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (board.ReceivedCount() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
}

const std::string Tape = Record(0x0200, {0x01, 0x02, 0x03}) + EndRecord(1);
// The end record's address field becomes the open cell, so after EndRecord(1) the prompt shows
// 0001. The leading 0x13 is the XOFF the monitor prints when a load ends.
const std::string AfterLoad = "\x13 KIM" + NewLine + "0001 00 ";

TEST(Kim1Board, EchoesAndPromptsThroughThePort)
{
    Kim1Board board;
    HostPort port(board.PortName());
    ASSERT_TRUE(port.IsOpen()) << board.PortName();
    port.Write("\x7f");
    EXPECT_EQ(port.Read(1 + Prompt.size()), "\x7f" + Prompt);
    port.Write(" ");
    // One echo, 8 characters of new line and 8 of cell display. No digits were typed, so the space
    // opens cell 0000.
    EXPECT_EQ(port.Read(17), " " + NewLine + "0000 00 ");
    EXPECT_EQ(board.ReceivedCount(), 2u);
    EXPECT_EQ(board.MisreadCount(), 0u);
}

TEST(Kim1Board, LoadsAPacedTapeAndRunsIt)
{
    Kim1Board board;
    HostPort port(board.PortName());
    port.Write("\x7f");
    port.Read(1 + Prompt.size());
    EXPECT_EQ(port.WritePaced("L" + Tape), "L" + Tape);
    EXPECT_EQ(port.Read(AfterLoad.size()), AfterLoad);
    EXPECT_EQ(board.Memory(0x0200, 3), (std::vector<std::uint8_t>{0x01, 0x02, 0x03}));
    EXPECT_EQ(board.ErrCount(), 0u);
    EXPECT_EQ(board.MisreadCount(), 0u);

    port.WritePaced("0200 ");
    // WritePaced has already taken the echo of the space, which leaves new line and cell display,
    // 8 + 8.
    port.Read(16);
    port.Write("G");
    EXPECT_EQ(port.Read(1), "G");
    WaitForReceived(board, board.ReceivedCount());
    EXPECT_EQ(board.StartedAt(), 0x0200);
}

TEST(Kim1Board, AnAdapterDelayHoldsTheOutputForItsTimer)
{
    Kim1Board board({}, AdapterDelay{16000, 0});
    HostPort port(board.PortName());
    // Taken before the write, so that the measured time cannot come out shorter than the real
    // delay.
    const auto written = std::chrono::steady_clock::now();
    port.Write("\x7f");
    const std::string echo = port.Read(1);
    // Without the adapter the echo comes after one frame, about 1 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - written, 16ms);
    EXPECT_EQ(echo + port.Read(Prompt.size()), "\x7f" + Prompt);
    EXPECT_EQ(board.MisreadCount(), 0u);
}

struct BackToBackCase {
    speed_t speed;
    bool twoStopBits;
    bool loads;
    AdapterDelay adapter;
    bool markParity = false;
};

class Kim1BoardFraming : public testing::TestWithParam<BackToBackCase> {};

TEST_P(Kim1BoardFraming, TheLineRunsAtThePortsFraming)
{
    // Written at once, the tape goes back to back at the port's framing.
    Kim1Board board({}, GetParam().adapter);
    HostPort port(board.PortName(), GetParam().speed, GetParam().twoStopBits, GetParam().markParity);
    port.Write("\x7f");
    port.Read(1 + Prompt.size());
    // Sent apart from the tape, whose first character must not come before the monitor has taken
    // the command.
    port.Write("L");
    port.Read(1);
    std::vector<std::uint8_t> bytes(24);
    // The largest value is 23 * 11 = 253, so the bytes are all different and a shifted or lost one
    // shows.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 11);
    const std::string tape = Record(0x0200, bytes) + EndRecord(1);
    port.Write(tape);
    // What a failed load prints depends on which characters were lost, so the text is compared
    // only for a good one.
    if (GetParam().loads) {
        EXPECT_EQ(port.Read(tape.size() + AfterLoad.size()), tape + AfterLoad);
    }
    // The 2 are the DEL and the L sent before the tape.
    WaitForReceived(board, 2 + tape.size());
    // All three signs must agree: a case that should not load has to show misread characters,
    // wrong memory and at least one ERR.
    EXPECT_EQ(board.MisreadCount() == 0, GetParam().loads) << board.MisreadCount();
    EXPECT_EQ(board.Memory(0x0200, bytes.size()) == bytes, GetParam().loads);
    EXPECT_EQ(board.ErrCount() == 0, GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(Framings, Kim1BoardFraming,
                         testing::Values(BackToBackCase{B2400, true, true, {}}, BackToBackCase{B2400, false, false, {}},
                                         BackToBackCase{B9600, true, false, {}},
                                         // A mark parity bit more: time enough at 4800, not at 9600.
                                         BackToBackCase{B4800, true, false, {}},
                                         BackToBackCase{B4800, true, true, {}, true},
                                         BackToBackCase{B9600, true, false, {}, true},
                                         // What the host writes at once leaves the adapter back to back.
                                         BackToBackCase{B2400, true, true, {1000, 0}},
                                         BackToBackCase{B9600, true, false, {16000, 0}}));

TEST(Kim1Board, FollowsAChangeOfBaudRate)
{
    Kim1Board board;
    HostPort port(board.PortName());
    port.Write("\x7f");
    port.Read(1 + Prompt.size());
    // The board keeps the bit time it measured at 9600.
    port.SetFraming(B2400, true);
    // At 2400 baud a bit lasts 417 us, but the board still samples every 104 us or so. Its seven
    // samples end about 0.9 ms after the edge, within the start bit and the first low bits of the
    // space (0x20), so it reads 0.
    port.Write(" ");
    port.Read(1);
    WaitForReceived(board, 2);
    EXPECT_GT(board.MisreadCount(), 0u);
}

TEST(Kim1Board, DumpsMemorySetFromOutside)
{
    Kim1Board board;
    // The dump's end address, low byte first: 0301. The record at 0300 is still printed whole, 24
    // bytes, and the next address, 0318, is past the end.
    board.SetMemory(0x17F7, {0x01, 0x03});
    board.SetMemory(0x0300, {0xDE, 0xAD});
    HostPort port(board.PortName());
    port.Write("\x7f");
    port.Read(1 + Prompt.size());
    port.WritePaced("0300 ");
    port.Read(16);
    port.Write("Q");
    // Echo, new line, data record, new line, end record. The data record is 1 + 2 + 4 + 48 + 4 =
    // 59 characters: mark, count, address, 24 bytes in hex and checksum.
    const std::string dump = port.Read(1 + 8 + 59 + 8 + 11);
    EXPECT_EQ(dump.substr(0, 24), "Q" + NewLine + ";180300DEAD0000");
    // Count 00, then the number of data records, 0001, and the checksum of those bytes, also 0001.
    EXPECT_EQ(dump.substr(dump.size() - 11), ";0000010001");
    EXPECT_EQ(board.Memory(0x0300, 2), (std::vector<std::uint8_t>{0xDE, 0xAD}));
}

TEST(Kim1Board, AClosedAndReopenedPortFindsTheBoardAsItWas)
{
    Kim1Board board;
    {
        HostPort port(board.PortName());
        port.Write("\x7f");
        port.Read(1 + Prompt.size());
        port.WritePaced("0234 ");
        port.Read(16);
    }
    HostPort again(board.PortName());
    // No DEL this time: the answer is right only if the bit time survived the closing. CR steps
    // from the open cell 0234 to 0235, which shows that the cell did too.
    again.Write("\r");
    EXPECT_EQ(again.Read(17), "\r" + NewLine + "0235 00 ");
}

TEST(Kim1Board, DisconnectTakesThePortAway)
{
    Kim1Board board;
    HostPort port(board.PortName());
    port.Write("\x7f");
    port.Read(1 + Prompt.size());
    board.Disconnect();
    // Nothing is expected to arrive; the call returns early once it notices the hangup, and sets
    // dropped_.
    port.Read(1);
    EXPECT_TRUE(port.Dropped());
    EXPECT_FALSE(HostPort(board.PortName()).IsOpen());
}

TEST(Kim1Board, ASilentBoardSendsNothingBack)
{
    Kim1BoardOptions options;
    options.silent = true;
    Kim1Board board(options);
    HostPort port(board.PortName());
    port.Write("\x7f");
    // There is no echo to wait for, so the board's own count has to tell that the character
    // arrived.
    WaitForReceived(board, 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(port.Read(0), "");
    EXPECT_EQ(board.ReceivedCount(), 1u);
}

// The parameter is the list of command-line arguments for the program.
class Kim1BoardProgram : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Kim1BoardProgram, ServesABoardUntilItIsStopped)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char path[] = KIM1BOARD_PATH;
    std::vector<std::string> options = GetParam();
    // The array points into path and options, so both must stay alive and unchanged until the
    // spawn; it has to end with a null pointer.
    std::vector<char*> arguments{path};
    for (std::string& option : options)
        arguments.push_back(option.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, path, &actions, nullptr, arguments.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With this end still open here, the loop below would never see end of file if the child died
    // before printing a name.
    close(out[1]);

    std::string name;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        name += c;
    close(out[0]);
    {
        HostPort port(name);
        ASSERT_TRUE(port.IsOpen()) << name;
        port.Write("\x7f");
        EXPECT_EQ(port.Read(1 + Prompt.size()), "\x7f" + Prompt);
    }
    // The program takes SIGTERM through sigwait and returns from main, so a normal exit with 0 is
    // expected, not death by the signal.
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(Options, Kim1BoardProgram,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--latency", "16"}));

TEST(Kim1BoardProgram, RefusesALatencyThatIsNoTime)
{
    for (const char* latency : {"0", "-1", "16x", "nan"}) {
        const std::string command = std::string("'") + KIM1BOARD_PATH + "' --latency " + latency + " 2>/dev/null";
        // A latency accepted by mistake would leave the program serving, and this call would not
        // return. The result is a wait status, hence the macros.
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << latency;
    }
}

}  // namespace
}  // namespace zelto::test
