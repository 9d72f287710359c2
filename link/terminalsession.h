#pragma once

#include "linktiming.h"
#include "pacedtyper.h"
#include "serialline.h"
#include "terminaloutput.h"

#include <functional>
#include <optional>
#include <string>

namespace zelto::link {

// Where a terminal shows what the board prints.
class TerminalScreen {
public:
    virtual ~TerminalScreen() = default;
    virtual void Show(const std::string& text) = 0;
};

// A terminal on the board's line: what the board prints is shown as it
// comes, and what is typed goes to the board at its pace (PacedTyper).
class TerminalSession {
public:
    TerminalSession(SerialLine& line, const LinkTiming& timing, const std::string& portName, TerminalScreen& screen);

    PacedTyper& Typer() { return typer_; }
    const LinkTiming& Timing() const { return timing_; }

    // Shows what the board sends and types what is due until the given
    // time on the line. Throws LinkFailure when the line is gone.
    void RunUntil(Micros until);
    // Until the keys are typed and the board has gone quiet: the text is
    // typed as `zeltolink type` does. Returns the failure, or nothing: a key
    // whose echo differs, or on the schedule whose cell display is not the
    // one the monitor shows (named by line and column), a board that does
    // not echo, a board that prints on so that no key can go (or, the keys
    // typed, it does not end), or a stop that stopRequested tells of.
    // Nothing more is typed after the first difference. Throws LinkFailure
    // when the line is gone.
    std::optional<std::string> TypeWhole(const std::string& text, const std::function<bool()>& stopRequested = nullptr);

    // Nothing is left to type, no echo is awaited, and the board waits at
    // the monitor's cell or has been quiet for a while.
    bool Settled();

    // DEL until the board shows its prompt, shown as it comes. Throws
    // LinkFailure when the board does not answer.
    void Wake();

    // The first key whose echo did not come, since the last call, of those
    // after which the board had sent something: one a silence.
    std::optional<TypedKey> TakeMissedEcho();

private:
    class ShownLine;
    // When the board will have gone quiet, unless it sends meanwhile.
    Micros SettledAt() const;
    void Receive(std::uint8_t byte);
    void Show(std::uint8_t byte);

    SerialLine& line_;
    LinkTiming timing_;
    std::string portName_;
    TerminalScreen& screen_;
    TerminalOutput output_;
    PacedTyper typer_;
    std::optional<TypedKey> missedEcho_;
    // When the last key went, and when the board last sent what was no
    // echo.
    Micros lastKeyAt_{0};
    Micros lastOutputAt_{0};
    bool heardSinceMissed_ = true;
    // The first key whose echo or answer differed, and the byte that came.
    struct Difference {
        TypedKey key;
        std::uint8_t byte = 0;
        bool answer = false;
    };
    std::optional<Difference> difference_;
    bool typingWhole_ = false;
};

// What the terminal tells the user when a key's echo did not come.
std::string MissedEchoNote(const std::string& portName);
// The text of the message for typing that the user stopped.
std::string TypingCancelledMessage();

}  // namespace zelto::link
