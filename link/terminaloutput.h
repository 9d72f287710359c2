#pragma once

#include <cstdint>
#include <string>

namespace zelto::link {

// What the board prints, as a terminal shows it: the NULs that pad a line
// end for a teletype and the monitor's XOFFs are not shown, nor the echo of a DEL, and CR LF ends
// a line ("\n"). The echo of a typed CR before the board's own CR LF makes
// one line end; a CR before anything else stays a CR.
class TerminalOutput {
public:
    // The text to show for the next byte from the board; none for a CR,
    // until the next byte tells what it was.
    std::string Feed(std::uint8_t byte);

private:
    bool heldReturn_ = false;
};

}  // namespace zelto::link
