#pragma once

#include "linktiming.h"
#include "formats/papertape/papertapeformat.h"

#include <cstddef>
#include <string>

namespace zelto::link {

// The records the link asks Q for at a time, about a KiB, so that a cancel
// or a bad record costs no more than that: the longest print the link asks
// the board for.
inline constexpr std::size_t DumpPartRecords = 1024 / BytesPerRecord;

// From the start of a print, how long the longest answer to the link
// takes, a dump part (twice over, for a slow clone), where the echo comes
// echoDelay late: a board that prints on for longer keeps sending.
Micros KeepsSendingAfter(const LinkTiming& timing, Micros echoDelay);
// The text of the message for a board that prints on and on, as a program
// left running does.
std::string KeepsSendingMessage(const std::string& portName);
// The text of the cancel that stopped the wait for such a board.
std::string CancelledWhileSendingMessage(const std::string& portName);

}  // namespace zelto::link
