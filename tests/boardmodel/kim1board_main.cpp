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

void Usage()
{
    std::cerr << "usage: kim1board [--silent] [--latency MS] [--flip CHARACTER:BIT]... [--misread CHARACTER:BIT]...\n"
                 "Serves a KIM-1 model on a pseudo-terminal and prints its port name.\n"
                 "--flip flips that bit of the CHARACTERth character received (0-based), as noise.\n"
                 "--misread flips it in what the CPU reads only; the echo stays right.\n"
                 "--latency puts a USB serial adapter with that latency timer (e.g. 1 or 16) between\n"
                 "the port and the board: its output comes in packets, what is written waits for a 1 ms frame.\n"
                 "G runs the program in the board's memory on its 6502.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    zelto::test::Kim1BoardOptions options;
    zelto::test::AdapterDelay adapter;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--silent") {
            options.silent = true;
        } else if (argument == "--latency" && i + 1 < argc) {
            char* end = nullptr;
            const double ms = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(ms > 0 && ms <= 1000)) {
                Usage();
                return 2;
            }
            adapter.latencyUs = ms * 1000;
        } else if ((argument == "--flip" || argument == "--misread") && i + 1 < argc) {
            unsigned long character = 0;
            int bit = 0;
            const int highestBit = argument == "--flip" ? 7 : 6;
            if (std::sscanf(argv[++i], "%lu:%d", &character, &bit) != 2 || bit < 0 || bit > highestBit) {
                Usage();
                return 2;
            }
            (argument == "--flip" ? options.flips : options.misreads).push_back({character, bit});
        } else {
            Usage();
            return argument == "--help" ? 0 : 2;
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
        zelto::test::Kim1Board board(options, adapter);
        std::cout << board.PortName() << std::endl;
        int signal = 0;
        sigwait(&stopping, &signal);
        std::cerr << "received " << board.ReceivedCount() << ", misread " << board.MisreadCount() << ", ERR "
                  << board.ErrCount() << "\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
