#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelto {

// What zelto's command line asks for: the window, with a file to take as
// the input or without; the help or the version printed; or a usage error.
struct WindowArguments {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, UsageError };
    Action action = Action::OpenWindow;
    std::optional<std::string> input;
    // Why the words are a usage error.
    std::string problem;
};

inline constexpr const char* WindowUsageText =
    "Usage: zelto [--] [FILE]\n"
    "  or:  zelto --help | --version\n"
    "\n"
    "Opens the Zelto window, which converts a KIM-1 program between a binary\n"
    "image (.bin), the paper tape (.pap), Intel HEX, S-records, PRG and the\n"
    "cassette's recordings, and loads it into the board over its serial line\n"
    "(the Board menu). FILE, when given, is chosen as the input, as File > Open\n"
    "would choose it.\n"
    "\n"
    "  --          ends the options, for a FILE that begins with -\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Qt's own options, such as -platform NAME or -style NAME, may come first.\n";

// words are the arguments after the program's name, with Qt's own taken out.
WindowArguments ParseWindowArguments(const std::vector<std::string>& words);

}  // namespace zelto
