#pragma once

#include "echopacedline.h"
#include "keepssending.h"
#include "kim1monitordialect.h"
#include "linktiming.h"
#include "recordstream.h"
#include "serialline.h"
#include "straystores.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelto::link {

// The KIM-1 monitor's TTY dialogue: its commands typed at the echo's pace
// (EchoPacedLine), checked against the cell the board shows and typed
// again when misread. Where the wake finds that the echo comes late (a USB
// adapter that holds what the board sends), records stream to the loader
// on a schedule (RecordStream).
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
    // The prompt that a program prints as it jumps back to START; a wake
    // where it does not come.
    Cell AwaitPrompt();
    // Types digits at the prompt until the echo's delay is known from a
    // few echoes (the wake's DEL the first of them).
    void LearnEchoDelay();
    Cell OpenCell(std::uint16_t address);
    // Stores the bytes from address on and reads them back through the
    // display, typing them again when they differ.
    void StoreCells(std::uint16_t address, const std::vector<std::uint8_t>& bytes);
    // What the cells from address on held, each seen twice (in the display,
    // and again in the one the store before it opens), with the bytes
    // stored over them, not read back: for cells the caller checks or puts
    // back another way.
    std::vector<std::uint8_t> ExchangeCells(std::uint16_t address, const std::vector<std::uint8_t>& bytes);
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
    const std::string& Trouble() const { return paced_.Trouble(); }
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
    // Opens the cell and types G once: whether its echo was right. A G
    // whose echo differed may have started the program all the same; one
    // bit changed makes it a digit or a character the command loop ignores.
    bool GoOnce(std::uint16_t address);
    bool LineGone() const { return line_.Gone(); }
    bool LineThroughUsbAdapter() const { return line_.ThroughUsbAdapter(); }
    // From a character's write to its echo, the shortest seen so far (the
    // wake's DEL first), and how much of that is not the character's own
    // time on the line.
    Micros EchoRoundTrip() const { return paced_.EchoRoundTrip(); }
    Micros EchoDelay() const { return paced_.EchoDelay(); }
    // While held, a stop is not asked: a clean-up runs to its end
    // (StopsHeld).
    void HoldStops(bool held) { paced_.HoldStops(held); }
    bool HoldsStops() const { return paced_.HoldsStops(); }

private:
    using Echo = EchoPacedLine::Echo;

    // One record's text from its ';' to its last checksum digit, at the
    // echo's pace. A lost echo, or the board printing in the middle, brings
    // the board back to its prompt (Lost).
    RecordAnswer SendRecord(const std::string& text);
    // The cells from address on as the display shows them once.
    std::vector<std::uint8_t> ShowCells(std::uint16_t address, std::size_t count);
    // After a character lost in a load: completes the record in progress
    // with digits until the board answers, or leaves the loader.
    void EndLoad();
    [[noreturn]] void Fail(const std::string& what) const;
    // what, and why: the trouble of the last try.
    [[noreturn]] void FailWithTrouble(const std::string& what) const;

    SerialLine& line_;
    LinkTiming timing_;
    std::string portName_;
    EchoPacedLine paced_;
    // The paced line's output and trouble.
    std::string& output_;
    std::string& trouble_;
    std::vector<CellRange> strays_;
};

// The text of the message for a board that does not answer.
std::string NoAnswerMessage(const std::string& portName);
// The text of the message for a board whose answers make no sense at the
// speed of the port.
std::string SpeedMismatchMessage(const std::string& portName, int baud);

// The session's stops held for as long as it lives.
class StopsHeld {
public:
    explicit StopsHeld(MonitorSession& session) : session_(session) { session_.HoldStops(true); }
    ~StopsHeld() { session_.HoldStops(false); }
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    MonitorSession& session_;
};

}  // namespace zelto::link
