#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The KIM-1 monitor's dialect on its TTY line: the keys its command loop
// takes, what it prints back, and the texts the link types into it. The
// one place that the link, the terminal and the typer learn it from.
namespace zelto::link {

// DEL wakes the monitor: the first character after a reset sets its bit
// time, and at its command loop DEL prints the prompt. A loader skips it.
inline constexpr std::uint8_t DelKey = 0x7F;
// The command loop's keys. After four digits SPACE opens the cell they
// name; `.` stores the last two digits in the open cell and opens the
// next; CR opens the next cell and LF the one before; each prints the cell
// it opened. G runs the program at the open cell, L starts the loader, Q
// dumps a tape from the open cell up to the end address in $17F7.
inline constexpr std::uint8_t OpenKey = ' ';
inline constexpr std::uint8_t StoreKey = '.';
inline constexpr std::uint8_t NextCellKey = '\r';
inline constexpr std::uint8_t PreviousCellKey = '\n';
inline constexpr std::uint8_t GoKey = 'G';
inline constexpr std::uint8_t LoadKey = 'L';
inline constexpr std::uint8_t DumpKey = 'Q';
// Where Q finds the address it dumps up to (not included), low byte first.
inline constexpr std::uint16_t DumpEndCell = 0x17F7;
// START, the command loop with its prompt, where a program returns to the
// monitor.
inline constexpr std::uint16_t PromptEntry = 0x1C4F;
// SPUSER, the stack pointer G starts a program with: G pushes the
// program's address and status in the three cells below it.
inline constexpr std::uint16_t UserStackCell = 0x00F2;

// What the monitor prints around ERR and before KIM, for a tape reader.
inline constexpr std::uint8_t Xoff = 0x13;
// The words of its prompt and of a load's failure.
inline constexpr const char* PromptWord = "KIM";
inline constexpr const char* ErrWord = "ERR";
// CR LF and the six NULs that give a teletype time to return.
inline constexpr int NewLineChars = 8;
// The prompt after a reset, a DEL or the end of a load, with its XOFFs.
inline constexpr int PromptChars = 48;
// The open cell as it is shown: CR LF, six NULs, "AAAA DD ".
inline constexpr int CellDisplayChars = 16;

// An end record with a wrong checksum (count 00, record count 0000,
// checksum 0001): a loader ends with ERR, and the board is back at its
// prompt.
inline constexpr const char* LeavingEndRecord = ";0000000001";

// The open cell as the monitor shows it.
struct Cell {
    std::uint16_t address = 0;
    std::uint8_t data = 0;
};

// The cell display at the end of the board's output, if it ends with one.
std::optional<Cell> CellAtEnd(const std::string& output);

// What the command loop types to open a cell: "AAAA ".
std::string OpenCellCommand(std::uint16_t address);

// The command loop's digits as a host types them, and their value.
bool IsDigitKey(std::uint8_t key);
std::uint16_t DigitKeyValue(std::uint8_t key);
// The monitor's own loose test for a hex digit, on the 7 bits it reads:
// '0' to '?' and '@' to 'F'.
bool MonitorTakesAsDigit(std::uint8_t c);

// The keys that the command loop answers with a cell display.
bool PrintsCell(std::uint8_t key);
// Those, and the others it answers for certain (LF's cell, DEL's prompt).
bool CommandLoopAnswers(std::uint8_t key);
// The keys that leave the command loop.
bool LeavesCommandLoop(std::uint8_t key);

}  // namespace zelto::link
