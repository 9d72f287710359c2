#pragma once

#include "characterschedule.h"
#include "kim1monitordialect.h"
#include "linktiming.h"
#include "serialline.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zelto::link {

// The echoes timed before characters go on the schedule (ScheduleBeyond):
// a few, as every echo through an adapter that holds the board's output is
// late, while a busy host's are late now and then.
inline constexpr int EchoSamplesAtWake = 8;

// A character as the messages name it.
std::string Shown(std::uint8_t c);

// The line to the KIM-1 monitor, typed one character at a time at the
// echo's pace: every character waits for the echo of the one before and
// for the board to be back at its poll; nothing is sent while the board
// prints. Where the echoes come late (a USB adapter that holds what the
// board sends), a text goes on a schedule instead and its echoes are
// checked as they come. It keeps what the board printed that was no echo,
// and what went wrong last.
class EchoPacedLine {
public:
    // stopRequested tells whether the user wants the dialogue to stop; it
    // is asked in waits on a board that keeps sending, which then end at
    // once (LinkCancelled).
    EchoPacedLine(SerialLine& line, const LinkTiming& timing, const std::string& portName,
                  std::function<bool()> stopRequested);
    // While held, a stop is not asked: for a clean-up, which runs to its
    // end.
    void HoldStops(bool held) { stopsHeld_ = held; }
    bool HoldsStops() const { return stopsHeld_; }

    enum class Echo { Good, Wrong, Interrupted, Missing };

    // One character after the gap, and its echo.
    Echo TypeChar(std::uint8_t c);
    // On the schedule where the echo comes late, but for a try after the
    // first, which goes at the echo's pace in case the schedule failed it.
    bool TypeText(const std::string& text, int attempt = 0);
    // Writes a character on the schedule's account. backToBack: the board
    // is ready for the next character within this one's frame.
    void Put(std::uint8_t c, bool backToBack = false);
    // A byte from the board by the deadline; the next write waits the gap
    // after it.
    std::optional<std::uint8_t> Receive(Micros deadline);
    // Waits for the gap after the last byte from the board.
    void WaitForGap() { line_.WaitUntil(nextWrite_); }
    // The board takes longer than a character's gap before it reads again.
    void LengthenGap(Micros extra) { nextWrite_ += extra; }
    // What the board prints, until it shows a cell or the deadline passes.
    std::optional<Cell> CollectUntilCell(Micros deadline);
    // Until the board has stopped printing. Throws LinkFailure when it
    // prints on for longer than any answer to the link (KeepsSendingAfter),
    // and LinkCancelled for a stop once it has printed on for longer than
    // an answer to a key.
    void CollectUntilQuiet();

    // Whether enough echoes were timed to tell how late they come.
    bool EchoLearnt() const { return echoSamples_ >= EchoSamplesAtWake; }
    // Whether the echo comes so late that texts go on the schedule.
    bool Scheduled() const;
    // The echo comes late: an adapter holds the board's output.
    bool EchoHeld() const;
    // From a character's write to its echo, the shortest seen so far, and
    // how much of that is not the character's own time on the line.
    Micros EchoRoundTrip() const { return echoRoundTrip_.value_or(Micros{0}); }
    Micros EchoDelay() const;
    // From the echo of a record's last digit until its ERR would have come.
    Micros AnswerWindow() const;
    // Silence after which the board has stopped printing.
    Micros Quiet() const;
    // How long the board takes to print that many characters, and how
    // late they may come.
    Micros PrintTime(int characters) const;
    Micros PrintDeadline(int characters) const;

    // What the board printed that was no echo, since the caller cleared it.
    std::string& Output() { return output_; }
    // What went wrong last: which character was lost or changed, or how the
    // board answered.
    std::string& Trouble() { return trouble_; }
    const std::string& Trouble() const { return trouble_; }
    CharacterSchedule& Schedule() { return schedule_; }
    SerialLine& Line() { return line_; }
    const SerialLine& Line() const { return line_; }
    const LinkTiming& Timing() const { return timing_; }
    const std::string& PortName() const { return portName_; }

private:
    // Takes a byte that a wait for the end of a print begun at started
    // received: the board prints on past what any answer would.
    void PrintedOn(Micros started);

    SerialLine& line_;
    LinkTiming timing_;
    std::string portName_;
    std::function<bool()> stopRequested_;
    bool stopsHeld_ = false;
    std::string output_;
    std::string trouble_;
    Micros nextWrite_{0};
    std::optional<Micros> echoRoundTrip_;
    int echoSamples_ = 0;
    CharacterSchedule schedule_;
};

}  // namespace zelto::link
