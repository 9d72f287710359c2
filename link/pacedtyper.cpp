#include "pacedtyper.h"

#include "kim1monitordialect.h"

#include <algorithm>

namespace zelto::link {

namespace {

// Enough of the board's output to find the cell display at its end.
constexpr std::size_t PrintedKept = 32;
// A write may reach the adapter a frame later than the one before it did
// (the host's driver is not exact to the frame), so that two keys a whole
// number of frames apart leave one frame closer: the schedule keeps a
// frame more than the board needs.
constexpr Micros WayOutJitter = UsbFrame;

// The keys after which the monitor prints (a cell, the prompt) or a
// program may start to. The typer sends no LF.
bool MayAnswer(std::uint8_t key)
{
    return CommandLoopAnswers(key) || key == GoKey;
}

// The keys whose answer the command loop makes known: a digit prints
// nothing; space, `.` and CR print a cell display.
bool AnswerKnown(std::uint8_t key)
{
    return IsDigitKey(key) || PrintsCell(key);
}

}  // namespace

PacedTyper::PacedTyper(const LinkTiming& timing)
    : timing_(timing), lineAnswerWait_(timing.errWindow), schedule_(timing, UsbFrame, WayOutJitter)
{
}

Micros PacedTyper::EchoDelay() const
{
    return std::max(Micros{0}, echoRoundTrip_.value_or(Micros{0}) - FrameBits * timing_.bit);
}

bool PacedTyper::SchedulePays() const
{
    // The schedule spends up to two frames a key beyond the board's need
    // (its whole frames, and the one for the driver); waiting for the echo
    // spends the echo's delay. So an adapter's 1 ms timer keeps the echo's
    // pace, its default 16 ms takes the schedule.
    return echoSamples_ >= ScheduleSamples && EchoDelay() > std::max(ScheduleBeyond, UsbFrame + WayOutJitter);
}

bool PacedTyper::OnSchedule() const
{
    if (queue_.empty() || !AnswerKnown(queue_.front().byte) || !SchedulePays())
        return false;
    // Once on the schedule, each key's answer is known, and so is the
    // board's state after it; before, the board must wait at its cell.
    return !expected_.empty() || (!awaited_ && !answerBy_ && inMonitor_ && openCell_);
}

void PacedTyper::FollowMonitor(std::uint8_t key)
{
    if (!inMonitor_ && expected_.empty()) {
        // Not typed into the command loop, or not known to be.
        openCell_.reset();
        inputDigits_ = 0;
        return;
    }
    if (IsDigitKey(key)) {
        input_ = static_cast<std::uint16_t>(input_ << 4 | DigitKeyValue(key));
        inputDigits_ = std::min(inputDigits_ + 1, 4);
        return;
    }
    if (key == OpenKey) {
        if (inputDigits_ == 4)
            openCell_ = input_;
        else
            openCell_.reset();
    } else if ((key == StoreKey || key == NextCellKey) && openCell_) {
        ++*openCell_;
    } else if (!PrintsCell(key)) {
        // What else the board does with it is not followed.
        openCell_.reset();
        inputDigits_ = 0;
    }
}

void PacedTyper::Type(std::string_view keys)
{
    for (const char c : keys) {
        // CR LF: the CR has ended the line already.
        if (c == '\n' && lastWasReturn_) {
            lastWasReturn_ = false;
            continue;
        }
        lastWasReturn_ = c == '\r';
        const auto byte = static_cast<std::uint8_t>(c == '\n' ? '\r' : c);
        queue_.push_back({byte, line_, column_});
        if (byte == '\r') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }
}

PacedTyper::Arrival PacedTyper::Received(std::uint8_t byte, Micros at, TypedKey* key)
{
    lastActivity_ = at;
    lastHeard_ = at;
    gapEnd_ = at + timing_.gapAfterEcho;
    if (!expected_.empty())
        return ReceivedExpected(byte, at, key);
    bool wrong = false;
    if (awaited_) {
        const TypedKey sent = *awaited_;
        awaited_.reset();
        if (byte == sent.byte) {
            lastEcho_ = at;
            echoRoundTrip_ = std::min(echoRoundTrip_.value_or(Micros::max()), at - sentAt_);
            ++echoSamples_;
            if (LeavesCommandLoop(byte))
                inMonitor_ = false;
            // The monitor's answer is sure to come: waited for as long as
            // the board's silence; anything else may or may not answer.
            if (inMonitor_ && CommandLoopAnswers(byte))
                answerBy_ = at + std::max(timing_.quiet, lineAnswerWait_);
            else if (MayAnswer(byte))
                answerBy_ = at + (byte == '\r' ? lineAnswerWait_ : timing_.errWindow);
            return Arrival::Echo;
        }
        wrong = true;
        if (key)
            *key = sent;
    }
    Output(byte, at);
    return wrong ? Arrival::WrongEcho : Arrival::Output;
}

void PacedTyper::Output(std::uint8_t byte, Micros at)
{
    // Output, or an echo garbled by output: wait until the board is done.
    answerBy_.reset();
    printing_ = true;
    lastOutput_ = at;
    printed_ += static_cast<char>(byte);
    if (printed_.size() > 2 * PrintedKept)
        printed_.erase(0, printed_.size() - PrintedKept);
    const std::optional<Cell> cell = CellAtEnd(printed_);
    inMonitor_ = cell.has_value();
    if (cell)
        openCell_ = cell->address;
}

PacedTyper::Arrival PacedTyper::ReceivedExpected(std::uint8_t byte, Micros at, TypedKey* key)
{
    Expected& expected = expected_.front();
    bool right = true;
    if (!expected.echoed) {
        right = byte == expected.key.byte;
        if (right) {
            expected.echoed = true;
            lastEcho_ = at;
            printing_ = false;
            printed_.clear();
            if (!expected.answered)
                expected_.pop_front();
            return Arrival::Echo;
        }
    } else {
        printing_ = true;
        lastOutput_ = at;
        printed_ += static_cast<char>(byte);
        expected.answer += static_cast<char>(byte);
        if (expected.answer.size() < CellDisplayChars)
            return Arrival::Output;
        const std::optional<Cell> cell = CellAtEnd(expected.answer);
        right = cell && (!expected.cell || cell->address == *expected.cell);
        if (right) {
            expected_.pop_front();
            return Arrival::Output;
        }
    }
    // The board is not where the schedule has it: what else comes is
    // output, waited out, and the typing goes on at the echo's pace.
    if (key)
        *key = expected.key;
    const bool echo = !expected.echoed;
    LeaveSchedule();
    Output(byte, at);
    inMonitor_ = false;
    return echo ? Arrival::WrongEcho : Arrival::WrongAnswer;
}

Micros PacedTyper::ExpectedBy() const
{
    return std::max(expected_.front().sentAt, lastHeard_) + timing_.echoTimeout;
}

Micros PacedTyper::ClearAt() const
{
    if (awaited_)
        return sentAt_ + timing_.echoTimeout;
    if (OnSchedule())
        return expected_.empty() ? std::max(gapEnd_, schedule_.Next()) : schedule_.Next();
    // A key off the schedule waits until the board has answered those on it.
    if (!expected_.empty())
        return ExpectedBy();
    Micros clear = gapEnd_;
    if (printing_) {
        // The monitor is back at its poll once its cell display has come;
        // any other output may go on until the line stays quiet.
        if (!CellAtEnd(printed_))
            clear = std::max(clear, lastOutput_ + timing_.quiet);
    } else if (answerBy_) {
        clear = std::max(clear, *answerBy_);
    }
    // A line's last key may make the board answer too (ERR or KIM after a
    // tape record's last digit): the line end waits to see.
    if (!queue_.empty() && queue_.front().byte == '\r')
        clear = std::max(clear, lastEcho_ + timing_.errWindow);
    return clear;
}

std::optional<TypedKey> PacedTyper::Take(Micros now)
{
    if (awaited_ || queue_.empty() || now < ClearAt())
        return std::nullopt;
    tookScheduled_ = OnSchedule();
    const TypedKey key = queue_.front();
    queue_.pop_front();
    FollowMonitor(key.byte);
    sentAt_ = now;
    lastActivity_ = now;
    if (tookScheduled_) {
        Expected expected;
        expected.key = key;
        expected.sentAt = now;
        expected.answered = PrintsCell(key.byte);
        expected.cell = openCell_;
        expected_.push_back(expected);
        schedule_.Sent(now, expected.answered ? CellDisplayChars : 0);
        return key;
    }
    awaited_ = key;
    printing_ = false;
    printed_.clear();
    answerBy_.reset();
    return key;
}

void PacedTyper::Written(Micros at)
{
    sentAt_ = at;
    lastActivity_ = at;
    if (!tookScheduled_ || expected_.empty())
        return;
    expected_.back().sentAt = at;
    // The key again, with its write's own time: a key is never followed
    // back to back, so this only moves its run to the later moment.
    schedule_.Sent(at, expected_.back().answered ? CellDisplayChars : 0);
}

void PacedTyper::LeaveSchedule()
{
    expected_.clear();
    openCell_.reset();
    inputDigits_ = 0;
}

std::optional<TypedKey> PacedTyper::EchoMissed(Micros now)
{
    std::optional<TypedKey> missed;
    if (awaited_) {
        if (now < sentAt_ + timing_.echoTimeout)
            return std::nullopt;
        missed = awaited_;
        awaited_.reset();
    } else if (!expected_.empty()) {
        if (now < ExpectedBy())
            return std::nullopt;
        missed = expected_.front().key;
        LeaveSchedule();
        inMonitor_ = false;
    } else {
        return std::nullopt;
    }
    gapEnd_ = now;
    return missed;
}

}  // namespace zelto::link
