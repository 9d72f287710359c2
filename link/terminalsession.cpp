/*
 * Runs a terminal on the board's serial line: received bytes go through the output filter to the
 * screen, and typed keys go out when the typer releases them. RunUntil is the loop that does both,
 * and Receive tells the typer of each byte so that it can match echoes. TypeWhole calls RunUntil
 * in short slices and after each looks at the differences and missed echoes noted meanwhile. Wake
 * goes round the typer and lets the monitor's dialogue use the line directly, with what it reads
 * still shown.
 */
#include "terminalsession.h"

#include "monitorsession.h"

#include <algorithm>

namespace zelto::link {

namespace {

// A line's own waits for data end on whole milliseconds: a key due sooner
// is waited for exactly instead.
constexpr Micros ExactWaitBelow{2000};
// How often TypeWhole looks whether it is done.
constexpr Micros TypeSlice{20000};

std::string KeyText(std::uint8_t byte)
{
    // Space to ~ is quoted, as 'A'; any other byte is given in hex, a carriage return as $0D.
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + static_cast<char>(byte) + "'";
    static constexpr char Digits[] = "0123456789ABCDEF";
    return std::string("$") + Digits[byte >> 4] + Digits[byte & 0x0F];
}

// Holds a flag up while it lives, however the scope is left.
class FlagRaised {
public:
    explicit FlagRaised(bool& flag) : flag_(flag) { flag_ = true; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;
    ~FlagRaised() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

// The line as the monitor's dialogue uses it, showing what it reads.
class TerminalSession::ShownLine : public SerialLine {
public:
    explicit ShownLine(TerminalSession& session) : session_(session) {}

    Micros Now() override { return session_.line_.Now(); }
    void Write(std::uint8_t byte) override { session_.line_.Write(byte); }
    std::optional<std::uint8_t> Read(Micros deadline) override
    {
        // Bytes read here go to Show and not to Receive, so the typer is not told of the echoes
        // that belong to the monitor's dialogue.
        const std::optional<std::uint8_t> byte = session_.line_.Read(deadline);
        if (byte)
            session_.Show(*byte);
        return byte;
    }
    void WaitUntil(Micros time) override { session_.line_.WaitUntil(time); }
    bool UseLongFrames() override { return session_.line_.UseLongFrames(); }
    bool Gone() const override { return session_.line_.Gone(); }

private:
    TerminalSession& session_;
};

TerminalSession::TerminalSession(SerialLine& line, const LinkTiming& timing, const std::string& portName,
                                 TerminalScreen& screen)
    : line_(line), timing_(timing), portName_(portName), screen_(screen), typer_(timing)
{
}

void TerminalSession::Show(std::uint8_t byte)
{
    const std::string text = output_.Feed(byte);
    if (!text.empty())
        screen_.Show(text);
}

void TerminalSession::Receive(std::uint8_t byte)
{
    heardSinceMissed_ = true;
    TypedKey sent;
    const PacedTyper::Arrival arrival = typer_.Received(byte, line_.Now(), &sent);
    // Echoes are left out, so that those of the typed keys do not count as a board that keeps
    // sending.
    if (arrival != PacedTyper::Arrival::Echo)
        lastOutputAt_ = line_.Now();
    if ((arrival == PacedTyper::Arrival::WrongEcho || arrival == PacedTyper::Arrival::WrongAnswer) && !difference_) {
        difference_ = Difference{sent, byte, arrival == PacedTyper::Arrival::WrongAnswer};
        // Typing the whole text ends at the first difference: nothing more
        // goes, not even what the schedule had due.
        if (typingWhole_)
            typer_.Clear();
    }
    Show(byte);
}

void TerminalSession::RunUntil(Micros until)
{
    for (;;) {
        const Micros now = line_.Now();
        // EchoMissed is asked even when its answer is then dropped; heardSinceMissed_ lets one
        // missed echo through for each silence, however many keys go unanswered.
        if (const std::optional<TypedKey> missed = typer_.EchoMissed(now); missed && heardSinceMissed_) {
            missedEcho_ = missed;
            heardSinceMissed_ = false;
        }
        // A due key comes before the look at the time, so it is written even when until has come.
        if (const std::optional<TypedKey> key = typer_.Take(now)) {
            line_.Write(key->byte);
            lastKeyAt_ = line_.Now();
            typer_.Written(lastKeyAt_);
            continue;
        }
        if (now >= until)
            return;
        const bool typing = typer_.HasQueued() || typer_.AwaitingEcho();
        const Micros wake = typing ? std::min(until, typer_.ClearAt()) : until;
        // On the schedule a key need not wait for the echo before it; otherwise the next key is
        // due only once no echo is awaited.
        const bool keyDue = typer_.HasQueued() && (typer_.OnSchedule() || !typer_.AwaitingEcho());
        // With 1500 microseconds left, this waits exactly and then takes what has already come;
        // with 5000 the wait is left to Read below, which a byte can end early.
        if (keyDue && wake - now < ExactWaitBelow) {
            line_.WaitUntil(wake);
            // Output that started meanwhile holds the key back.
            while (const std::optional<std::uint8_t> byte = line_.Read(line_.Now()))
                Receive(*byte);
            continue;
        }
        if (const std::optional<std::uint8_t> byte = line_.Read(wake))
            Receive(*byte);
    }
}

std::optional<std::string> TerminalSession::TypeWhole(const std::string& text,
                                                      const std::function<bool()>& stopRequested)
{
    // What earlier keys left behind is dropped, or it would end this text at once.
    missedEcho_.reset();
    difference_.reset();
    heardSinceMissed_ = true;
    lastKeyAt_ = line_.Now();
    const FlagRaised whole(typingWhole_);
    typer_.Type(text);
    for (;;) {
        const Micros now = line_.Now();
        // Once all is typed, this runs to the settling time but for one slice at most: 5 ms if
        // that is 5 ms off, 20 ms if it is 300 ms off.
        RunUntil(typer_.HasQueued() || typer_.AwaitingEcho() ? now + TypeSlice
                                                             : std::clamp(SettledAt(), now, now + TypeSlice));
        // Looked at before Settled: Receive has cleared the typer by now, which could pass for a
        // text typed to its end.
        if (difference_) {
            typer_.Clear();
            const TypedKey& key = difference_->key;
            const std::string where = "line " + std::to_string(key.line) + ", column " + std::to_string(key.column);
            if (difference_->answer)
                return "the board's answer to " + where + " differs: after " + KeyText(key.byte) +
                       " the monitor shows another cell";
            return "the echo of " + where + " differs: typed " + KeyText(key.byte) + ", the board echoed " +
                   KeyText(difference_->byte);
        }
        if (missedEcho_) {
            typer_.Clear();
            missedEcho_.reset();
            return NoAnswerMessage(portName_);
        }
        if (Settled())
            return std::nullopt;
        // Calling an empty std::function throws, so it is tested first.
        if (stopRequested && stopRequested()) {
            typer_.Clear();
            return TypingCancelledMessage();
        }
        // No key went for longer than any answer takes, and the board
        // still prints.
        const Micros after = line_.Now();
        if (after - lastKeyAt_ >= KeepsSendingAfter(timing_, typer_.EchoDelay()) &&
            after - lastOutputAt_ < timing_.quiet) {
            typer_.Clear();
            return KeepsSendingMessage(portName_);
        }
    }
}

Micros TerminalSession::SettledAt() const
{
    // At the monitor's cell the board waits for a key; any other output may
    // go on until the line has stayed quiet.
    return typer_.AtMonitorCell() ? typer_.ClearAt() : std::max(typer_.ClearAt(), typer_.LastActivity() + timing_.quiet);
}

bool TerminalSession::Settled()
{
    return !typer_.HasQueued() && !typer_.AwaitingEcho() && line_.Now() >= SettledAt();
}

void TerminalSession::Wake()
{
    ShownLine shown(*this);
    MonitorSession(shown, timing_, portName_).Wake();
}

std::string MissedEchoNote(const std::string& portName)
{
    return "No echo from the board on " + portName + ": is it on, and in TTY mode?";
}

std::string TypingCancelledMessage()
{
    return "The typing was cancelled";
}

std::optional<TypedKey> TerminalSession::TakeMissedEcho()
{
    // Handed out once: the next call gives nothing until another echo is missed. TypeWhole uses up
    // the one it reports.
    std::optional<TypedKey> missed = missedEcho_;
    missedEcho_.reset();
    return missed;
}

}  // namespace zelto::link
