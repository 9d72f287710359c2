/*
 * Splits typed keys between board and terminal, one flag carrying the escape from call to call.
 */
#include "escapekeys.h"

#include "terminalcommandtable.h"

namespace zelto::link {

EscapedKey EscapeKeys::Feed(std::uint8_t key)
{
    if (!escaped_) {
        if (key == EscapeKey) {
            escaped_ = true;
            return {EscapedKey::Kind::Pending, 0};
        }
        return {EscapedKey::Kind::ToBoard, key};
    }
    // Any second key ends the escape, known command or not.
    escaped_ = false;
    if (key == EscapeKey)
        return {EscapedKey::Kind::ToBoard, key};
    // 'H' becomes 'h'; '?' stays as it is.
    const auto letter = static_cast<std::uint8_t>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
    return {EscapedKey::Kind::Command, letter};
}

std::string EscapeHelpText()
{
    return TerminalCommandList("Ctrl-] then:") + "  Ctrl-]  send Ctrl-] itself\n";
}

}  // namespace zelto::link
