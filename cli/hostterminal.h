#pragma once

#include <chrono>
#include <string>

namespace zelto {

// The terminal zeltolink runs in, for its own terminal: keys come one by
// one as typed, without the host's echo, line editing or signal keys
// (Ctrl+C goes to the board), and what is shown keeps its line ends. The
// modes are put back on every way out: the destructor, exit, and SIGTERM
// or SIGHUP (which then end the program). Standard input that is not a
// terminal is read as it comes, unchanged. One at a time.
class HostTerminal {
public:
    HostTerminal();
    HostTerminal(const HostTerminal&) = delete;
    HostTerminal& operator=(const HostTerminal&) = delete;
    ~HostTerminal();

    // The keys typed, waiting up to wait for the first; empty when none.
    std::string ReadKeys(std::chrono::milliseconds wait);
    // Standard input has ended (its pipe closed, or the terminal hung up).
    bool Ended() const { return ended_; }

private:
    bool ended_ = false;
};

}  // namespace zelto
