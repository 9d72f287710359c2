#pragma once

#include <optional>
#include <span>
#include <string>

namespace zelto::link {

// What both terminals, zeltolink term and the window's, offer beside the
// keys they pass to the board.
enum class TerminalCommand { Wake, TypeFile, SendProgram, ReceiveMemory, Break, Capture, Help, Quit };

struct TerminalCommandRow {
    TerminalCommand command;
    // The letter after Ctrl-] in zeltolink term, and the window's
    // Alt+letter: its button's marked key.
    char key;
    // The command's name in code and tests: the window's button is named so.
    const char* name;
    // The window's button, its key marked with &.
    const char* label;
    const char* help;
};

// Every command, in the order the terminals list them. A new command is a
// row here and each terminal's action for it.
std::span<const TerminalCommandRow> TerminalCommandTable();

// The command that a key (in either case) stands for.
std::optional<TerminalCommand> TerminalCommandOfKey(char key);

// The list that a terminal's help shows: heading, then each command's key
// and help on a line of its own.
std::string TerminalCommandList(const std::string& heading);

// What the commands tell, the same in both terminals.
std::string BreakNote(bool sent);
std::string CapturingNote(const std::string& path);
std::string CaptureStoppedNote(const std::string& path);
std::string CaptureFailedNote(const std::string& failure);

}  // namespace zelto::link
