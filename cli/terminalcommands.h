#pragma once

#include "linkoutcome.h"
#include "linkrequest.h"
#include "serialline.h"

#include <functional>
#include <optional>
#include <string>

namespace zelto {

// What zeltolink's terminal commands are given.
struct TerminalOptions {
    std::string port;
    int baud = link::DefaultBaud;
    // DEL first, and wait for the prompt.
    bool wake = false;
    // Appends what is shown to this file.
    std::optional<std::string> capture;
    // How long a line end waits for the board to start its answer.
    link::Micros lineWait{100000};
};

// zeltolink term: a terminal on the board's line until Ctrl-] q, or until
// standard input ends and what it gave is typed. Returns the exit status.
int RunTerminal(const TerminalOptions& options);

// zeltolink type FILE: types the text file at the board's pace, what the
// board prints going to standard output.
int RunType(const TerminalOptions& options, const std::string& file);

// zeltolink send ... --term: send runs on the opened port and end reports
// its outcome (the exit status); when it is done, the terminal follows on
// the same port, so that what the program prints after its start is seen.
int RunSendThenTerminal(const TerminalOptions& options,
                        const std::function<link::LinkOutcome(link::SerialLine& line)>& send,
                        const std::function<int(const link::LinkOutcome& outcome)>& end);

}  // namespace zelto
