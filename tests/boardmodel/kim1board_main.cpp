// Serves one KIM-1 model on a pseudo-terminal and prints its port name, for
// trying zeltolink by hand and for the benchmarks. Runs until interrupted,
// then tells what the board saw.
#include "kim1board.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {

// The help text, in the form of the other programs' --help, from which
// help2man makes the manual page.
void Usage(std::ostream& out)
{
    out << "Usage: kim1board [--silent] [--latency MS] [--flip CHARACTER:BIT]...\n"
           "                 [--misread CHARACTER:BIT]...\n"
           "       kim1board --help\n"
           "\n"
           "Serves a model of a KIM-1 in TTY mode on a pseudo-terminal and prints its\n"
           "port name (such as /dev/pts/7), for trying zeltolink and the window's Board\n"
           "menu without a board. It runs until Ctrl+C, SIGTERM or SIGHUP, then tells\n"
           "how many characters it received (and how many of them a program that reads\n"
           "the line itself had), how many the monitor misread, and how many ERR it\n"
           "printed.\n"
           "Like a KIM-1, it measures its bit time from the first character it\n"
           "receives and keeps it until it is restarted, which stands for RS: for\n"
           "another speed, start it again.\n"
           "G runs the program in the model's memory on a 6502 of its own; the\n"
           "monitor's character routines that programs call are served by the model.\n"
           "\n"
           "  --silent          a board that is switched off: no echo, no answer\n"
           "  --latency MS      a USB serial adapter with that latency timer (e.g. 1 or\n"
           "                    16) between the port and the board: its output comes in\n"
           "                    packets, what is written waits for a 1 ms frame\n"
           "  --flip CHARACTER:BIT\n"
           "                    flips that bit (0-7) of the CHARACTERth character\n"
           "                    received (0-based), as noise; the echo shows it\n"
           "  --misread CHARACTER:BIT\n"
           "                    flips that bit (0-6) in what the monitor's routines\n"
           "                    read only; the echo stays right\n"
           "  --help            show this text\n"
           "\n"
           "Exit status: 0 stopped, 1 no pseudo-terminal to be had, 2 usage error.\n";
}

}  // namespace

// Parses the options into the two structures that set up the board, then blocks until a stopping
// signal arrives and prints the tallies. Every argument is checked before the board is built, so a
// usage error returns 2 without a port ever being opened or printed.
int main(int argc, char** argv)
{
    zelto::test::Kim1BoardOptions options;
    zelto::test::AdapterDelay adapter;
    // An option that takes a value steps i onto it itself. The i + 1 < argc tests keep that step
    // inside argv: a last argument of --latency fails its test and falls through to the usage
    // error.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--silent") {
            options.silent = true;
        } else if (argument == "--latency" && i + 1 < argc) {
            char* end = nullptr;
            const double ms = std::strtod(argv[++i], &end);
            // The end pointer catches trailing text, as in "16ms". An empty value parses as 0 and
            // fails ms > 0, and the negated form also turns away NaN, for which both comparisons
            // are false.
            if (*end != '\0' || !(ms > 0 && ms <= 1000)) {
                Usage(std::cerr);
                return 2;
            }
            // Milliseconds to microseconds: --latency 16 gives 16000.
            adapter.latencyUs = ms * 1000;
        } else if ((argument == "--flip" || argument == "--misread") && i + 1 < argc) {
            unsigned long character = 0;
            int bit = 0;
            // A misread stops at bit 6 because the monitor's read routine returns seven bits;
            // noise on the line can hit the eighth too.
            const int highestBit = argument == "--flip" ? 7 : 6;
            // Both numbers must convert: "3:5" gives character 3 and bit 5, while "3" alone
            // converts one and is refused.
            if (std::sscanf(argv[++i], "%lu:%d", &character, &bit) != 2 || bit < 0 || bit > highestBit) {
                Usage(std::cerr);
                return 2;
            }
            (argument == "--flip" ? options.flips : options.misreads).push_back({character, bit});
        } else {
            // Asked-for help goes to standard output with status 0. Anything else that lands here
            // is an error, so the same text goes to standard error.
            const bool help = argument == "--help";
            Usage(help ? std::cout : std::cerr);
            return help ? 0 : 2;
        }
    }

    // Block the stopping signals before the board's thread starts, so that
    // only sigwait sees them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    try {
        // Built inside the try block so that an exception from the constructor ends in the message
        // and status 1 below.
        zelto::test::Kim1Board board(options, adapter);
        // The flush matters: into a pipe the name would otherwise stay in the buffer while main
        // sleeps in sigwait, and a script waiting for it would hang.
        std::cout << board.PortName() << std::endl;
        int signal = 0;
        // A signal that came after the mask was set stays pending and is taken here at once, so an
        // early Ctrl+C is not lost.
        sigwait(&stopping, &signal);
        // The tallies go to standard error, which leaves the port name alone on standard output.
        std::cerr << "received " << board.ReceivedCount() << " (" << board.TakenByProgramCount()
                  << " of them by a program that reads the line itself), misread " << board.MisreadCount() << ", ERR "
                  << board.ErrCount() << "\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
