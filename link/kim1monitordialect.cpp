/*
 * Finds a cell display at the end of the board's output, builds the text that opens a cell, and
 * sorts keys by what the command loop does with them. No state is kept: a caller passes the output
 * so far, or one key.
 */
#include "kim1monitordialect.h"

#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"

namespace zelto::link {

std::optional<Cell> CellAtEnd(const std::string& output)
{
    const std::size_t n = output.size();
    // The shortest match is nine characters, "0200 A9 " after a line feed or NUL; that leading
    // character keeps the tail of a longer run of digits from passing as an address.
    if (n < 9 || output[n - 1] != ' ' || output[n - 4] != ' ')
        return std::nullopt;
    const char before = output[n - 9];
    if (before != '\n' && before != '\0')
        return std::nullopt;
    for (const std::size_t i : {n - 8, n - 7, n - 6, n - 5, n - 3, n - 2}) {
        if (!CheckHex(output[i]))
            return std::nullopt;
    }
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    Cell cell;
    ParseHex2(output[n - 8], output[n - 7], high);
    ParseHex2(output[n - 6], output[n - 5], low);
    ParseHex2(output[n - 3], output[n - 2], cell.data);
    cell.address = static_cast<std::uint16_t>(high * 256 + low);
    return cell;
}

std::string OpenCellCommand(std::uint16_t address)
{
    return Hex4Text(address) + static_cast<char>(OpenKey);
}

bool IsDigitKey(std::uint8_t key)
{
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F');
}

std::uint16_t DigitKeyValue(std::uint8_t key)
{
    // Holds only for keys that IsDigitKey accepts: 'C' gives 67 - 65 + 10 = 12.
    return static_cast<std::uint16_t>(key <= '9' ? key - '0' : key - 'A' + 10);
}

bool MonitorTakesAsDigit(std::uint8_t c)
{
    // The eighth bit is dropped first, so 0xB5 counts as '5'.
    c &= 0x7F;
    return c >= '0' && c <= 'F';
}

bool PrintsCell(std::uint8_t key)
{
    return key == OpenKey || key == StoreKey || key == NextCellKey;
}

bool CommandLoopAnswers(std::uint8_t key)
{
    return PrintsCell(key) || key == PreviousCellKey || key == DelKey;
}

bool LeavesCommandLoop(std::uint8_t key)
{
    return key == GoKey || key == LoadKey || key == DumpKey;
}

}  // namespace zelto::link
