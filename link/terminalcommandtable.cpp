/*
 * Holds the terminals' commands in one fixed table, with the texts that both terminals show for
 * them. The look-up by key and the help list walk the same table, so a row added there reaches
 * both. The notes at the end only put their text together and keep no state.
 */
#include "terminalcommandtable.h"

#include <array>

namespace zelto::link {

namespace {

// The letter marked with & in a label is the row's key. Keys must be in lower case and differ, as
// the look-up lowers only the typed key and takes the first match.
constexpr std::array Table{
    TerminalCommandRow{TerminalCommand::Wake, 'w', "wake", "&Wake", "wake the board (DEL, then its prompt)"},
    TerminalCommandRow{TerminalCommand::TypeFile, 't', "typeFile", "&Type file...", "type a text file"},
    TerminalCommandRow{TerminalCommand::SendProgram, 's', "sendProgram", "&Send program...", "send a program file"},
    TerminalCommandRow{TerminalCommand::ReceiveMemory, 'r', "receiveMemory", "&Receive memory...",
                       "receive memory into a file"},
    TerminalCommandRow{TerminalCommand::Break, 'b', "break", "&Break", "send a break"},
    TerminalCommandRow{TerminalCommand::Capture, 'c', "capture", "&Capture...", "capture on/off"},
    TerminalCommandRow{TerminalCommand::Help, 'h', "help", "&Help", "this list"},
    TerminalCommandRow{TerminalCommand::Quit, 'q', "quit", "&Quit", "quit the terminal"},
};

char LowerCase(char key)
{
    // Only A to Z change, whatever the locale: 'W' becomes 'w', a digit stays.
    return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
}

}  // namespace

std::span<const TerminalCommandRow> TerminalCommandTable()
{
    return Table;
}

std::optional<TerminalCommand> TerminalCommandOfKey(char key)
{
    for (const TerminalCommandRow& row : Table) {
        if (row.key == LowerCase(key))
            return row.command;
    }
    return std::nullopt;
}

std::string TerminalCommandList(const std::string& heading)
{
    std::string text = heading + "\n";
    // Starting from a std::string makes each + join text; the first row reads "  w  wake the board
    // (DEL, then its prompt)".
    for (const TerminalCommandRow& row : Table)
        text += std::string("  ") + row.key + "  " + row.help + "\n";
    return text;
}

std::string BreakNote(bool sent)
{
    return sent ? "Sent a break" : "This port cannot send a break";
}

std::string CapturingNote(const std::string& path)
{
    return "Capturing to " + path;
}

std::string CaptureStoppedNote(const std::string& path)
{
    return "Capture to " + path + " stopped";
}

std::string CaptureFailedNote(const std::string& failure)
{
    return failure + "; capture stopped";
}

}  // namespace zelto::link
