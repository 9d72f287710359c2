// The host terminal's modes on Windows: raw while a HostTerminal lives (no
// line editing, no echo, Ctrl+C a key; the console's escape sequences on),
// and put back as they were once it is gone. The Windows check runs it
// under Wine in a pseudo-terminal, so that it has a real console whose
// modes it can read. Tells each difference; status 0 when there is none.

#include "hostterminal.h"

#include <cstdio>
#include <windows.h>

namespace {

struct ConsoleModes {
    DWORD input = 0;
    DWORD output = 0;
};

bool ReadModes(ConsoleModes& modes)
{
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &modes.input) &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &modes.output);
}

constexpr DWORD Cooked = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

}  // namespace

int main()
{
    ConsoleModes before;
    if (!ReadModes(before)) {
        std::fprintf(stderr, "no console to see the modes of\n");
        return 1;
    }
    if ((before.input & Cooked) != Cooked) {
        std::fprintf(stderr, "the console does not start cooked: input mode %lx\n", before.input);
        return 1;
    }
    ConsoleModes raw;
    {
        const zelto::HostTerminal terminal;
        ReadModes(raw);
    }
    ConsoleModes after;
    ReadModes(after);
    int failures = 0;
    if ((raw.input & Cooked) != 0 || (raw.input & ENABLE_VIRTUAL_TERMINAL_INPUT) == 0) {
        std::fprintf(stderr, "not raw while the terminal lives: input mode %lx\n", raw.input);
        ++failures;
    }
    if ((raw.output & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        std::fprintf(stderr, "no escape sequences while the terminal lives: output mode %lx\n", raw.output);
        ++failures;
    }
    if (after.input != before.input || after.output != before.output) {
        std::fprintf(stderr, "modes not put back: input %lx (was %lx), output %lx (was %lx)\n", after.input,
                     before.input, after.output, before.output);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
