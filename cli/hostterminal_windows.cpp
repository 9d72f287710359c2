/*
 * Sets the console to key-by-key input with terminal sequences and puts both saved modes back
 * through RestoreModes, which the destructor, the exit hook and the close handler share.
 * modesChanged also tells ReadKeys how to read: console records when the modes were changed, plain
 * ReadFile otherwise.
 */
#include "hostterminal.h"

#include <cstdlib>
#include <windows.h>

namespace zelto {

namespace {

// What the console's close handler and exit need to put the modes back.
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
DWORD savedOutputMode = 0;
bool modesChanged = false;

void RestoreModes()
{
    if (modesChanged) {
        SetConsoleMode(input, savedInputMode);
        SetConsoleMode(output, savedOutputMode);
        modesChanged = false;
    }
}

extern "C" void RestoreAtExit()
{
    RestoreModes();
}

BOOL WINAPI RestoreOnClose(DWORD)
{
    RestoreModes();
    // Not handled: the system goes on and ends the program.
    return FALSE;
}

}  // namespace

HostTerminal::HostTerminal()
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    // Both handles have to be consoles; with either one redirected no mode is touched and no hook
    // is set.
    if (!GetConsoleMode(input, &savedInputMode) || !GetConsoleMode(output, &savedOutputMode))
        return;
    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(RestoreAtExit);
        SetConsoleCtrlHandler(RestoreOnClose, TRUE);
        exitHookSet = true;
    }
    modesChanged = true;
    // Without processed input Ctrl+C arrives as a key instead of raising a console control event.
    SetConsoleMode(input, (savedInputMode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT)) |
                              ENABLE_VIRTUAL_TERMINAL_INPUT);
    SetConsoleMode(output, savedOutputMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

HostTerminal::~HostTerminal()
{
    RestoreModes();
}

std::string HostTerminal::ReadKeys(std::chrono::milliseconds wait)
{
    if (ended_)
        return {};
    if (WaitForSingleObject(input, static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0)
        return {};
    char keys[256];
    DWORD got = 0;
    if (!modesChanged) {
        // A pipe or a file: read what has come.
        if (!ReadFile(input, keys, sizeof keys, &got, nullptr) || got == 0)
            ended_ = true;
        return std::string(keys, got);
    }
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputA(input, records, 64, &count)) {
        ended_ = true;
        return {};
    }
    std::string typed;
    // Key releases, mouse and focus events end the wait as well and are dropped here, so the
    // result can be empty although input was ready.
    for (DWORD i = 0; i < count; ++i) {
        const INPUT_RECORD& record = records[i];
        // A held key can come as one record with a repeat count; a key without a character, such
        // as Shift alone, carries 0.
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown && record.Event.KeyEvent.uChar.AsciiChar)
            typed.append(record.Event.KeyEvent.wRepeatCount, record.Event.KeyEvent.uChar.AsciiChar);
    }
    return typed;
}

}  // namespace zelto
