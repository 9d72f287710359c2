#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelto::link {

// The terminal's escape key, Ctrl-], as picocom and tio have it: the key
// after it is a command for the terminal, not for the board; Ctrl-] twice
// sends one Ctrl-].
inline constexpr std::uint8_t EscapeKey = 0x1D;

// What a key typed at the terminal comes to.
struct EscapedKey {
    enum class Kind { ToBoard, Command, Pending };
    Kind kind = Kind::Pending;
    // The key for the board, or the command's letter (lower case).
    std::uint8_t key = 0;
};

class EscapeKeys {
public:
    EscapedKey Feed(std::uint8_t key);

private:
    bool escaped_ = false;
};

// The list that Ctrl-] h shows: the terminals' commands, and Ctrl-] itself.
std::string EscapeHelpText();

}  // namespace zelto::link
