/*
 * Switches a terminal on standard input to raw keys and puts its saved modes back on whichever way
 * out comes first. The constructor saves the modes, hooks exit and the ending signals, then
 * applies the raw modes. The destructor, the exit hook and the signal handler share RestoreModes,
 * where modesChanged keeps a second call from restoring again.
 */
#include "hostterminal.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zelto {

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// What the signal handlers and exit need to put the modes back.
termios savedModes{};
volatile std::sig_atomic_t modesChanged = 0;

void RestoreModes()
{
    if (modesChanged) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
        modesChanged = 0;
    }
}

extern "C" void RestoreAtExit()
{
    RestoreModes();
}

extern "C" void RestoreAndEnd(int signal)
{
    RestoreModes();
    // Raised again under its default action, the signal ends the program, and the parent sees
    // which one it was.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

HostTerminal::HostTerminal()
{
    if (tcgetattr(STDIN_FILENO, &savedModes) != 0)
        return;
    termios raw = savedModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(RestoreAtExit);
        exitHookSet = true;
    }
    // Ctrl+C is a key for the board now; a SIGINT sent from elsewhere still
    // ends the program, with the modes put back.
    for (const int signal : EndingSignals)
        std::signal(signal, RestoreAndEnd);
    // Set before the modes change, so that a signal arriving in between still restores them.
    modesChanged = 1;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0)
        modesChanged = 0;
}

HostTerminal::~HostTerminal()
{
    RestoreModes();
    for (const int signal : EndingSignals)
        std::signal(signal, SIG_DFL);
}

std::string HostTerminal::ReadKeys(std::chrono::milliseconds wait)
{
    if (ended_)
        return {};
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(wait.count())) <= 0)
        return {};
    char keys[256];
    const ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
    // After a successful poll, zero bytes mean the end of input; an error counts as the end too.
    if (got <= 0) {
        ended_ = true;
        return {};
    }
    return std::string(keys, static_cast<std::size_t>(got));
}

}  // namespace zelto
