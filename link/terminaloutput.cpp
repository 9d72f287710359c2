#include "terminaloutput.h"

#include "kim1monitordialect.h"

namespace zelto::link {

std::string TerminalOutput::Feed(std::uint8_t byte)
{
    // The echo of the DEL that wakes the monitor: a teletype prints nothing.
    if (byte == '\0' || byte == Xoff || byte == DelKey)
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
