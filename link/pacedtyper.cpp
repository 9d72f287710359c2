#include "pacedtyper.h"

#include "monitorsession.h"

#include <algorithm>

namespace zelto::link {

namespace {

constexpr std::uint8_t Del = 0x7F;
// Enough of the board's output to find the cell display at its end.
constexpr std::size_t PrintedKept = 32;

// The keys after which the monitor prints (a cell, the prompt) or a
// program may start to.
bool MayAnswer(std::uint8_t key)
{
    return key == '\r' || key == ' ' || key == '.' || key == Del || key == 'G';
}

// The keys that the monitor's command loop answers with a cell or its
// prompt for certain, and those that leave the loop.
bool MonitorAnswers(std::uint8_t key)
{
    return key == '\r' || key == '\n' || key == ' ' || key == '.' || key == Del;
}

bool LeavesMonitor(std::uint8_t key)
{
    return key == 'G' || key == 'L' || key == 'Q';
}

}  // namespace

PacedTyper::PacedTyper(const LinkTiming& timing) : timing_(timing), lineAnswerWait_(timing.errWindow) {}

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
    gapEnd_ = at + timing_.gapAfterEcho;
    bool wrong = false;
    if (awaited_) {
        const TypedKey sent = *awaited_;
        awaited_.reset();
        if (byte == sent.byte) {
            lastEcho_ = at;
            if (LeavesMonitor(byte))
                inMonitor_ = false;
            // The monitor's answer is sure to come: waited for as long as
            // the board's silence; anything else may or may not answer.
            if (inMonitor_ && MonitorAnswers(byte))
                answerBy_ = at + std::max(timing_.quiet, lineAnswerWait_);
            else if (MayAnswer(byte))
                answerBy_ = at + (byte == '\r' ? lineAnswerWait_ : timing_.errWindow);
            return Arrival::Echo;
        }
        wrong = true;
        if (key)
            *key = sent;
    }
    // Output, or an echo garbled by output: wait until the board is done.
    answerBy_.reset();
    printing_ = true;
    lastOutput_ = at;
    printed_ += static_cast<char>(byte);
    if (printed_.size() > 2 * PrintedKept)
        printed_.erase(0, printed_.size() - PrintedKept);
    inMonitor_ = CellAtEnd(printed_).has_value();
    return wrong ? Arrival::WrongEcho : Arrival::Output;
}

Micros PacedTyper::ClearAt() const
{
    if (awaited_)
        return sentAt_ + timing_.echoTimeout;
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
    awaited_ = queue_.front();
    queue_.pop_front();
    sentAt_ = now;
    lastActivity_ = now;
    printing_ = false;
    printed_.clear();
    answerBy_.reset();
    return awaited_;
}

std::optional<TypedKey> PacedTyper::EchoMissed(Micros now)
{
    if (!awaited_ || now < sentAt_ + timing_.echoTimeout)
        return std::nullopt;
    std::optional<TypedKey> missed = awaited_;
    awaited_.reset();
    gapEnd_ = now;
    return missed;
}

}  // namespace zelto::link
