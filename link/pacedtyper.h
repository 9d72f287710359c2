#pragma once

#include "characterschedule.h"
#include "linktiming.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::link {

// A key queued for the board, with where it stands in what was typed
// (lines and columns from 1).
struct TypedKey {
    std::uint8_t byte = 0;
    int line = 1;
    int column = 1;
};

// Types keys into the board no faster than it can take them, however fast
// they come: the board has no input buffer, and what it gets while it
// prints is lost. Each key waits for the echo of the one before and the
// monitor's gap after it; after a key that makes the board print (CR,
// space, `.`, DEL, G) it waits to see whether the board answers, and while
// the board prints (an answer, or any output that starts), it waits until
// the board has finished. A line end waits to see whether the line's last
// key is answered. In the monitor's command loop, whose cell display it
// knows, the answer to a space, `.` or CR is sure to come and is waited
// for however late it is. Where the echoes come late enough (a USB
// adapter that holds the board's output for more than two of its frames),
// the keys whose answers the command loop makes known (hex digits print
// nothing; space, `.` and CR print the next cell) go on the host's clock
// instead (CharacterSchedule), and their echoes and cell displays are
// checked as they come: a difference ends the schedule. Plain state, driven by bytes and time: the caller writes
// what Take gives, tells when it went, and tells what the board sent.
class PacedTyper {
public:
    explicit PacedTyper(const LinkTiming& timing);

    // How long the board may take to start its answer to a line end before
    // the next key goes (by default as long as for any other key).
    void SetLineAnswerWait(Micros wait) { lineAnswerWait_ = wait; }

    // Queues keys; none is ever dropped. LF becomes CR, as the monitor and
    // the board's programs expect, and CR LF one CR.
    void Type(std::string_view keys);
    bool HasQueued() const { return !queue_.empty(); }
    // Drops what is queued and not yet sent.
    void Clear() { queue_.clear(); }

    // What a byte from the board was. WrongAnswer: a key on the schedule
    // was not answered with the cell display the monitor shows after it.
    enum class Arrival { Echo, WrongEcho, WrongAnswer, Output };
    // A byte from the board at the given time. For a wrong echo or answer,
    // key is the key that was sent.
    Arrival Received(std::uint8_t byte, Micros at, TypedKey* key = nullptr);

    // The next key to write now, if its time has come; it then awaits its
    // echo.
    std::optional<TypedKey> Take(Micros now);
    // The key from Take went out at that moment (the clock read after the
    // write, so that a late write only adds margin).
    void Written(Micros at);
    // The key whose echo (or, on the schedule, answer) has not come by now
    // although it should have: the board is silent. The typer goes on
    // without it.
    std::optional<TypedKey> EchoMissed(Micros now);
    // A key awaits its echo before the next may go, or keys on the schedule
    // await their echoes and answers.
    bool AwaitingEcho() const { return awaited_.has_value() || !expected_.empty(); }
    // Whether the next key goes at the schedule's moment rather than after
    // the echo: the moment ClearAt tells is the key's, whatever comes.
    bool OnSchedule() const;
    // From a key's write to its echo, the shortest seen, less the key's own
    // frame: what the host's way in holds the board's output back.
    Micros EchoDelay() const;

    // When the line is next clear for a key, unless the board sends
    // meanwhile: the echo's deadline while one is awaited.
    Micros ClearAt() const;
    // The last byte from the board, or the last key sent.
    Micros LastActivity() const { return lastActivity_; }
    // The board's last output since the last key ended with the monitor's
    // cell display: it waits for a key.
    bool AtMonitorCell() const { return printing_ && inMonitor_; }

private:
    // A key on the schedule, until its echo and answer have come.
    struct Expected {
        TypedKey key;
        Micros sentAt{0};
        bool echoed = false;
        // The cell display that answers it: which cell, if known.
        bool answered = false;
        std::optional<std::uint16_t> cell;
        std::string answer;
    };

    // Whether echoes come so late that the schedule is faster.
    bool SchedulePays() const;
    // How the command loop takes key: its input buffer and open cell.
    void FollowMonitor(std::uint8_t key);
    // The board is not where the schedule has it: the schedule's state goes.
    void LeaveSchedule();
    Arrival ReceivedExpected(std::uint8_t byte, Micros at, TypedKey* key);
    // When the oldest key on the schedule must have been heard of.
    Micros ExpectedBy() const;
    void Output(std::uint8_t byte, Micros at);

    LinkTiming timing_;
    Micros lineAnswerWait_;
    std::deque<TypedKey> queue_;
    int line_ = 1;
    int column_ = 1;
    bool lastWasReturn_ = false;

    std::optional<TypedKey> awaited_;
    Micros sentAt_{0};
    Micros lastEcho_{0};
    // The gap after the last echo or output.
    Micros gapEnd_{0};
    // After a key the board may answer: until when an answer may start.
    std::optional<Micros> answerBy_;
    // The board prints: since the last key, what it printed, and when.
    bool printing_ = false;
    // The board's last output was the monitor's cell display, and nothing
    // that leaves its command loop was typed since.
    bool inMonitor_ = false;
    std::string printed_;
    Micros lastOutput_{0};
    Micros lastActivity_{0};
    Micros lastHeard_{0};

    std::optional<Micros> echoRoundTrip_;
    int echoSamples_ = 0;
    CharacterSchedule schedule_;
    std::deque<Expected> expected_;
    // The key from Take went on the schedule.
    bool tookScheduled_ = false;
    // The monitor's input buffer as the keys since the last cell display
    // fill it (its digits known, newest last), and the cell it has open.
    std::uint16_t input_ = 0;
    int inputDigits_ = 0;
    std::optional<std::uint16_t> openCell_;
};

}  // namespace zelto::link
