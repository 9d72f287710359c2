#include "echopacedline.h"

#include "formats/hextext.h"
#include "keepssending.h"

#include <algorithm>

namespace zelto::link {

namespace {

// A write reaches the adapter a little later at times (the host's driver,
// its scheduler): two characters a whole number of frames apart by the
// host's clock could then leave a frame closer, back to back. The schedule
// keeps this much beyond the frames.
constexpr Micros WayOutMargin{200};

}  // namespace

std::string Shown(std::uint8_t c)
{
    switch (c) {
    case ' ': return "SPACE";
    case '\r': return "CR";
    case '\n': return "LF";
    case DelKey: return "DEL";
    default: break;
    }
    // Built piece by piece: GCC 12's -O3 for MinGW sees a false overlap in
    // a text added to a temporary.
    std::string shown;
    if (c > ' ' && c < DelKey) {
        shown += '\'';
        shown += static_cast<char>(c);
        shown += '\'';
        return shown;
    }
    shown += '$';
    shown += Hex2Text(c);
    return shown;
}

EchoPacedLine::EchoPacedLine(SerialLine& line, const LinkTiming& timing, const std::string& portName,
                             std::function<bool()> stopRequested)
    : line_(line), timing_(timing), portName_(portName), stopRequested_(std::move(stopRequested)),
      schedule_(timing, UsbFrame, WayOutMargin)
{
}

void EchoPacedLine::PrintedOn(Micros started)
{
    const Micros printing = line_.Now() - started;
    if (printing >= KeepsSendingAfter(timing_, EchoDelay()))
        throw LinkFailure(KeepsSendingMessage(portName_));
    // Past the longest answer to a key (the prompt) only a dump or a
    // program prints: a stop need not wait for the board to end it.
    if (!stopsHeld_ && stopRequested_ && printing >= PrintTime(PromptChars) + EchoDelay() && stopRequested_())
        throw LinkCancelled(CancelledWhileSendingMessage(portName_));
}

Micros EchoPacedLine::EchoDelay() const
{
    return std::max(Micros{0}, EchoRoundTrip() - FrameBits * timing_.bit);
}

bool EchoPacedLine::EchoHeld() const
{
    return EchoDelay() > ScheduleBeyond;
}

bool EchoPacedLine::Scheduled() const
{
    return EchoLearnt() && EchoHeld();
}

Micros EchoPacedLine::AnswerWindow() const
{
    // An answer is held as long as an echo, with a frame to spare.
    return timing_.errWindow + (EchoHeld() ? EchoDelay() + UsbFrame : Micros{0});
}

Micros EchoPacedLine::Quiet() const
{
    // An adapter holds the last of what the board printed as long as an echo.
    return timing_.quiet + EchoDelay();
}

void EchoPacedLine::Put(std::uint8_t c, bool backToBack)
{
    line_.Write(c);
    schedule_.Sent(line_.Now(), 0, backToBack);
}

Micros EchoPacedLine::PrintTime(int characters) const
{
    return characters * FrameBits * timing_.bit + timing_.echoTimeout;
}

Micros EchoPacedLine::PrintDeadline(int characters) const
{
    return line_.Now() + PrintTime(characters);
}

std::optional<std::uint8_t> EchoPacedLine::Receive(Micros deadline)
{
    const std::optional<std::uint8_t> byte = line_.Read(deadline);
    if (byte)
        nextWrite_ = line_.Now() + timing_.gapAfterEcho;
    return byte;
}

EchoPacedLine::Echo EchoPacedLine::TypeChar(std::uint8_t c)
{
    line_.WaitUntil(nextWrite_);
    // Output that started meanwhile: the board is printing and would not
    // read what came now.
    if (const std::optional<std::uint8_t> early = Receive(line_.Now())) {
        output_ += static_cast<char>(*early);
        trouble_ = "the board printed " + Shown(*early) + " before " + Shown(c) + " went";
        return Echo::Interrupted;
    }
    Put(c);
    const Micros written = line_.Now();
    const std::optional<std::uint8_t> echo = Receive(line_.Now() + timing_.echoTimeout);
    if (!echo) {
        trouble_ = "the echo of " + Shown(c) + " was lost";
        return Echo::Missing;
    }
    if (*echo == c) {
        echoRoundTrip_ = std::min(echoRoundTrip_.value_or(Micros::max()), line_.Now() - written);
        ++echoSamples_;
        return Echo::Good;
    }
    output_ += static_cast<char>(*echo);
    trouble_ = Shown(c) + " came back as " + Shown(*echo);
    return Echo::Wrong;
}

bool EchoPacedLine::TypeText(const std::string& text, int attempt)
{
    if (!Scheduled() || attempt > 0) {
        for (const char c : text) {
            if (TypeChar(static_cast<std::uint8_t>(c)) != Echo::Good)
                return false;
        }
        return true;
    }
    // On the schedule: the text's answer, if any, follows its last
    // character, so nothing waits for the echoes before it; they are
    // checked as they come, and the typing stops at the first difference.
    std::size_t echoed = 0;
    const auto differs = [&](std::uint8_t byte) {
        output_ += static_cast<char>(byte);
        trouble_ = echoed < text.size()
                       ? Shown(static_cast<std::uint8_t>(text[echoed])) + " came back as " + Shown(byte)
                       : "the board printed " + Shown(byte) + " unasked";
        return true;
    };
    line_.WaitUntil(nextWrite_);
    for (std::size_t sent = 0; sent < text.size(); ++sent) {
        line_.WaitUntil(schedule_.Next());
        while (const std::optional<std::uint8_t> byte = Receive(line_.Now())) {
            if (echoed == sent || *byte != static_cast<std::uint8_t>(text[echoed]))
                return !differs(*byte);
            ++echoed;
        }
        Put(static_cast<std::uint8_t>(text[sent]));
    }
    for (; echoed < text.size(); ++echoed) {
        const std::optional<std::uint8_t> byte = Receive(line_.Now() + timing_.echoTimeout);
        if (!byte) {
            trouble_ = "the echo of " + Shown(static_cast<std::uint8_t>(text[echoed])) + " was lost";
            return false;
        }
        if (*byte != static_cast<std::uint8_t>(text[echoed]))
            return !differs(*byte);
    }
    return true;
}

std::optional<Cell> EchoPacedLine::CollectUntilCell(Micros deadline)
{
    while (const std::optional<std::uint8_t> byte = Receive(deadline)) {
        output_ += static_cast<char>(*byte);
        if (const std::optional<Cell> cell = CellAtEnd(output_))
            return cell;
    }
    return std::nullopt;
}

void EchoPacedLine::CollectUntilQuiet()
{
    const Micros started = line_.Now();
    while (const std::optional<std::uint8_t> byte = Receive(line_.Now() + Quiet())) {
        output_ += static_cast<char>(*byte);
        PrintedOn(started);
    }
}

}  // namespace zelto::link
