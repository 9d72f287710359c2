#include "keepssending.h"

#include "kim1monitordialect.h"

namespace zelto::link {

namespace {

// A record of the board's dump as it prints it: CR LF, six NULs, then the
// record; the dump's end record likewise.
constexpr int DumpRecordChars = NewLineChars + static_cast<int>(DataRecordLength(BytesPerRecord));
constexpr int DumpEndChars = NewLineChars + static_cast<int>(DataRecordLength(0));
// Why a board prints on and on, and what to do.
constexpr const char* KeepsSendingHint = "is a program running? reset it in TTY mode, then try again";

}  // namespace

Micros KeepsSendingAfter(const LinkTiming& timing, Micros echoDelay)
{
    const int characters = 2 * (static_cast<int>(DumpPartRecords) * DumpRecordChars + DumpEndChars);
    return characters * FrameBits * timing.bit + timing.echoTimeout + echoDelay;
}

std::string KeepsSendingMessage(const std::string& portName)
{
    return "the board on " + portName + " keeps sending: " + KeepsSendingHint;
}

std::string CancelledWhileSendingMessage(const std::string& portName)
{
    return "Cancelled while the board on " + portName + " kept sending: " + KeepsSendingHint;
}

}  // namespace zelto::link
