#pragma once

#include "kim1monitor.h"
#include "usbadapter.h"
#include "serialline.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelto::test {

// The board's memory as the KIM-1 model holds it, used like the array it is.
class BoardMemory {
public:
    using Cells = std::array<std::uint8_t, 0x10000>;
    using value_type = Cells::value_type;
    using iterator = Cells::iterator;
    using const_iterator = Cells::const_iterator;

    explicit BoardMemory(Cells& cells) : cells_(&cells) {}

    std::uint8_t& operator[](std::size_t address) { return (*cells_)[address]; }
    const std::uint8_t& operator[](std::size_t address) const { return (*cells_)[address]; }
    std::size_t size() const { return cells_->size(); }
    iterator begin() { return cells_->begin(); }
    iterator end() { return cells_->end(); }
    const_iterator begin() const { return cells_->begin(); }
    const_iterator end() const { return cells_->end(); }
    operator Cells() const { return *cells_; }

    friend bool operator==(const BoardMemory& memory, const Cells& cells) { return *memory.cells_ == cells; }

private:
    Cells* cells_;
};

// The KIM-1 model on a simulated line, in simulated time: the dialogue's
// tests run in microseconds of real time. The host's characters go onto the
// line in the port's framing and the echo and the board's output come back
// when their frames end; the model tells which characters its CPU misread
// or missed because they came too early or while it printed. An adapter
// delay puts a USB serial adapter between the host and the line.
class SimulatedBoard : public link::SerialLine {
public:
    explicit SimulatedBoard(int baud = 9600, AdapterDelay adapter = {});

    link::Micros Now() override { return now_; }
    void Write(std::uint8_t byte) override;
    std::optional<std::uint8_t> Read(link::Micros deadline) override;
    void WaitUntil(link::Micros time) override;
    bool UseLongFrames() override;
    bool UseShortFrames() override;
    void EndShortFrames() override;
    bool SendsLongFrames() const { return monitor_->Framing().parity == Parity::Mark; }
    bool Gone() const override { return gone; }
    bool ThroughUsbAdapter() const override { return usbAdapter; }

    // The cells where the monitor keeps its bit time, as a wake at the
    // board's speed sets them.
    void SetBitTimeCells();
    // Characters the host has written so far, the lost ones too.
    int WrittenCount() const { return written_; }
    // An earlier session woke the board at baud: its monitor measured its
    // bit time then and keeps it.
    void WakeAt(int baud);
    // The first character the command loop read after each ERR.
    std::string FirstReadsAfterErrs() const;

private:
    // Moved with the board, so that memory stays the model's.
    std::unique_ptr<Kim1Monitor> monitor_;

public:
    BoardMemory memory;
    // The faults of a run. Characters written, counted from 0 over the
    // whole run, that never reach the line (no echo either). Characters
    // that reach the board, counted from 0 over the whole run, that noise
    // changes on the line to the board (the echo shows it) or that the
    // board misreads (the echo does not show it), and characters that the
    // host receives, echoes too, that noise changes on the line back: the
    // bits given are flipped.
    std::set<int> lost;
    std::map<int, std::uint8_t> noise;
    std::map<int, std::uint8_t> misreads;
    // Characters of records that the board misreads each time they come:
    // by the record's address and the character's place in it, from its ';'.
    std::map<std::pair<std::uint16_t, std::size_t>, std::uint8_t> recordMisreads;
    std::map<int, std::uint8_t> returnNoise;
    // Characters lost on the line back, never received, counted from 0 over
    // every character that arrives, the lost ones too.
    std::set<int> returnLost;
    // Records of the board's output whose first data digit noise changes on
    // the line back, by the record mark the host receives before them
    // (counted from 1 over the whole run, echoes too).
    std::set<int> damagedRecords;
    // Cells that keep nothing written to them, and memory that is absent.
    std::set<std::uint16_t> readOnly;
    std::vector<AddressRange> absent;
    // Nothing answers: no echo.
    bool silent = false;
    // A program that prints on and on from the first character written
    // (Kim1BoardOptions).
    std::optional<Kim1BoardOptions::Chatter> chatter;
    // The port fails at this character; from then on it is gone.
    std::optional<int> lostAt;
    // The port has no mark parity, as on macOS.
    bool noMarkParity = false;
    // The system reports the port as a USB adapter's: by default where
    // there is an adapter delay.
    bool usbAdapter = false;

    // The characters the board's CPU misread or missed, but for those that
    // came whole while it printed: those are lost, nothing of them read.
    std::vector<std::string> violations;
    std::vector<std::string> lostWhilePrinting;
    std::string received;  // every character as the board read it
    std::string heard;     // every character as the host received it
    bool gone = false;
    int writesAfterGone = 0;
    std::optional<std::uint16_t> startedAt;
    int loadsStarted = 0;
    int errs = 0;
    // Characters that reached the line while the one before was still on
    // it, and followed it back to back.
    int backToBack = 0;

private:
    Kim1BoardOptions Options() const;
    // A character from the board as the faults leave it for the host.
    std::uint8_t Heard(std::uint8_t byte);
    // Runs the model up to the moment; the host sends nothing before it.
    void Advance(double us);

    UsbAdapter adapter_;
    std::optional<LineFraming> framesBeforeShort_;
    link::Micros now_{0};
    double advancedUs_ = 0;
    std::string sent_;
    std::deque<LineByte> toHost_;
    int arrived_ = 0;
    int written_ = 0;
    double lineEndUs_ = 0;
    std::size_t readsSeen_ = 0;
    std::size_t misreadsSeen_ = 0;
    int marksHeard_ = 0;
    std::size_t heardSinceMark_ = 0;
};

}  // namespace zelto::test
