/*
 * Sorts typed keys into those for the board and those for the terminal, with one flag carried
 * between Feed calls to remember an escape.
 */
#include "escapekeys.h"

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
    escaped_ = false;
    if (key == EscapeKey)
        return {EscapedKey::Kind::ToBoard, key};
    // Folds just A to Z, so Q (0x51) gives q (0x71); another key stays as typed and is still a
    // Command.
    const auto letter = static_cast<std::uint8_t>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
    return {EscapedKey::Kind::Command, letter};
}

const char* EscapeHelpText()
{
    return "Ctrl-] then:\n"
           "  q  quit\n"
           "  s  send a program file\n"
           "  t  type a text file\n"
           "  w  wake the board (DEL, then its prompt)\n"
           "  b  send a break\n"
           "  c  capture on/off\n"
           "  h  this list\n"
           "  Ctrl-]  send Ctrl-] itself\n";
}

}  // namespace zelto::link
