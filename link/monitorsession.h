#pragma once

#include "characterschedule.h"
#include "kim1monitordialect.h"
#include "linktiming.h"
#include "formats/papertape/papertapeformat.h"
#include "serialline.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

// count cells from first on, running on from 0000 past FFFF.
struct CellRange {
    std::uint16_t first = 0;
    std::size_t count = 0;
};

// A record's text and how often it failed before.
struct RecordToSend {
    const std::string* text = nullptr;
    int earlierTries = 0;
};

enum class RecordAnswer {
    Taken,    // sent with good echoes, and no ERR came
    Suspect,  // no ERR, but an echo differed: the board may have skipped it
    Refused,  // ERR (or the loader left): the board is back at its prompt
    Lost,     // a character or its echo lost: the board was brought back to its prompt
};

// The KIM-1 monitor's TTY dialogue, one character at a time. Every
// character waits for the echo of the one before and for the monitor to be
// back at its poll; nothing is sent while the board prints. Commands are
// checked against the cell the board shows and typed again when misread.
// Where the wake finds that the echo comes late (a USB adapter that holds
// what the board sends), a record's characters go on a schedule instead
// and their echoes are checked as they come.
class MonitorSession {
public:
    // stopRequested tells whether the user wants the dialogue to stop; it
    // is asked in waits on a board that keeps sending, which then end at
    // once (LinkCancelled).
    MonitorSession(SerialLine& line, const LinkTiming& timing, const std::string& portName,
                   std::function<bool()> stopRequested = nullptr);

    // DEL until the prompt shows; a load left open by an earlier run is
    // ended first. Throws LinkFailure when the board does not answer,
    // answers with what no monitor would say at this speed, or keeps
    // sending.
    Cell Wake();
    // Types digits at the prompt until the echo's delay is known from a
    // few echoes (the wake's DEL the first of them).
    void LearnEchoDelay();
    Cell OpenCell(std::uint16_t address);
    // Stores the bytes from address on and reads them back through the
    // display, typing them again when they differ.
    void StoreCells(std::uint16_t address, const std::vector<std::uint8_t>& bytes);
    // The cells from address on through the display, each reading
    // confirmed by another that agrees.
    std::vector<std::uint8_t> ReadCells(std::uint16_t address, std::size_t count);
    // Starts the loader: L, then a CR that the loader skips in silence but
    // the command loop would answer with a cell.
    void StartLoad();
    // Records in turn, the loader started: each answer is told to answered,
    // in order, as soon as it is known. Where the echo comes late (an
    // adapter that holds the board's output), they go on the schedule
    // without waiting for their answers, the echoes checked as they come,
    // but for a record that failed twice on it. Returns after a Refused or
    // Lost answer (the board back at its prompt), after the last record, or
    // when goOn, asked before each record, says no (the records sent
    // answered first).
    void SendRecords(const std::vector<RecordToSend>& records, const std::function<bool()>& goOn,
                     const std::function<void(RecordAnswer)>& answered);
    // Where the last record sent may have made the loader store a byte
    // outside the record: a second data digit that the board took for no
    // digit stores its byte at the byte's address + $FF. Exact when the echo
    // showed it; the record's whole window when an ERR came unseen.
    const std::vector<CellRange>& StrayStores() const { return strays_; }
    // What went wrong last: which character was lost or changed, or how the
    // board answered; for the message of a step that failed in the end.
    const std::string& Trouble() const { return trouble_; }
    // The end record; Taken only when the board printed KIM and opened the
    // record count, as a good end does.
    // After earlier tries it goes at the echo's pace, in case the schedule
    // failed it.
    RecordAnswer SendEndRecord(const std::string& text, std::uint16_t recordCount, int earlierTries = 0);
    // An end record with a wrong checksum: the loader leaves with ERR and
    // the board is back at its prompt.
    void LeaveLoad();
    // Q from the given cell (the end address set beforehand): the board's
    // dump up to its end record, as it came, of DumpPartRecords at most.
    // recordStarted is told of each record mark as it arrives.
    std::string Dump(std::uint16_t from, const std::function<void()>& recordStarted);
    // Opens the cell and types G, again when its echo differed; throws
    // LinkFailure when the board did not take it in its tries.
    void Go(std::uint16_t address);
    bool LineGone() const { return line_.Gone(); }
    bool LineThroughUsbAdapter() const { return line_.ThroughUsbAdapter(); }
    // From a character's write to its echo, the shortest seen so far (the
    // wake's DEL first), and how much of that is not the character's own
    // time on the line.
    Micros EchoRoundTrip() const { return echoRoundTrip_.value_or(Micros{0}); }
    Micros EchoDelay() const;

private:
    enum class Echo { Good, Wrong, Interrupted, Missing };

    Echo TypeChar(std::uint8_t c);
    // One record's text from its ';' to its last checksum digit, at the
    // echo's pace. A lost echo, or the board printing in the middle, brings
    // the board back to its prompt (Lost).
    RecordAnswer SendRecord(const std::string& text);
    // backToBack: the board is ready for the next character within this
    // one's frame.
    void Put(std::uint8_t c, bool backToBack = false);
    // Whether the echo comes so late that records go on the schedule.
    bool Scheduled() const;
    // The echo comes late: an adapter holds the board's output.
    bool EchoHeld() const;
    // From the echo of a record's last digit until its ERR would have come.
    Micros AnswerWindow() const;
    // Silence after which the board has stopped printing.
    Micros Quiet() const;
    // Streams the records from first up to end on the schedule. Returns how
    // many were answered; goingOn tells whether the records after them may
    // follow (no Refused or Lost answer, goOn not said no).
    std::size_t StreamRecords(const std::vector<RecordToSend>& records, std::size_t first, std::size_t end,
                              const std::function<bool()>& goOn, const std::function<void(RecordAnswer)>& answered,
                              bool& goingOn);
    // The most characters on the schedule without their echo.
    std::size_t StreamWindow() const;
    // On the schedule where the echo comes late, but for a try after the
    // first, which goes at the echo's pace in case the schedule failed it.
    bool TypeText(const std::string& text, int attempt = 0);
    std::optional<std::uint8_t> Receive(Micros deadline);
    std::optional<Cell> CollectUntilCell(Micros deadline);
    // Until the board has stopped printing. Throws LinkFailure when it
    // prints on for longer than any answer to the link (KeepsSendingAfter),
    // and LinkCancelled for a stop once it has printed on for longer than
    // an answer to a key.
    void CollectUntilQuiet();
    // Takes a byte that a wait for the end of a print begun at started
    // received: the board prints on past what any answer would.
    void PrintedOn(Micros started);
    // The cells from address on as the display shows them once.
    std::vector<std::uint8_t> ShowCells(std::uint16_t address, std::size_t count);
    // A changed echo at character at of text: a stray store, if the board
    // took it so.
    void NoteStray(const std::string& text, std::size_t at, std::uint8_t echo);
    // Every echo of a refused record was right: the board misread a
    // character unseen, and any second data digit may have been it.
    void NoteUnseenStrays(const std::string& text);
    // After a character lost in a load: completes the record in progress
    // with digits until the board answers, or leaves the loader.
    void EndLoad();
    // How long the board takes to print that many characters, and how
    // late they may come.
    Micros PrintTime(int characters) const;
    Micros PrintDeadline(int characters) const;
    [[noreturn]] void Fail(const std::string& what) const;
    // what, and why: the trouble of the last try.
    [[noreturn]] void FailWithTrouble(const std::string& what) const;

    SerialLine& line_;
    LinkTiming timing_;
    std::string portName_;
    std::function<bool()> stopRequested_;
    std::string output_;
    std::string trouble_;
    std::vector<CellRange> strays_;
    Micros nextWrite_{0};
    std::optional<Micros> echoRoundTrip_;
    int echoSamples_ = 0;
    CharacterSchedule schedule_;
};

// The records the link asks Q for at a time, about a KiB, so that a cancel
// or a bad record costs no more than that: the longest print the link asks
// the board for.
inline constexpr std::size_t DumpPartRecords = 1024 / BytesPerRecord;

// The text of the message for a board that does not answer.
std::string NoAnswerMessage(const std::string& portName);
// The text of the message for a board whose answers make no sense at the
// speed of the port.
std::string SpeedMismatchMessage(const std::string& portName, int baud);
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
