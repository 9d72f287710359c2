#include "terminaloutput.h"

namespace zelto::link {

namespace {

constexpr std::uint8_t Xoff = 0x13;
// The echo of the DEL that wakes the monitor: a teletype prints nothing.
constexpr std::uint8_t Del = 0x7F;

}  // namespace

std::string TerminalOutput::Feed(std::uint8_t byte)
{
    if (byte == '\0' || byte == Xoff || byte == Del)
        return {};
    if (byte == '\r') {
        heldReturn_ = true;
        return {};
    }
    std::string text;
    if (heldReturn_ && byte != '\n')
        text += '\r';
    heldReturn_ = false;
    text += static_cast<char>(byte);
    return text;
}

}  // namespace zelto::link
