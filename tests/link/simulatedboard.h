#pragma once

#include "serialline.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelto::test {

// A KIM-1 monitor on a simulated line, in simulated time: the dialogue's
// tests run in microseconds of real time. It keeps the board's timing
// where the dialogue depends on it (frames, the echo, the monitor's work
// between characters, printing) and notes every character that came too
// early or while it printed.
class SimulatedBoard : public link::SerialLine {
public:
    explicit SimulatedBoard(int baud = 9600);

    link::Micros Now() override { return now_; }
    void Write(std::uint8_t byte) override;
    std::optional<std::uint8_t> Read(link::Micros deadline) override;
    void WaitUntil(link::Micros time) override;

    std::array<std::uint8_t, 0x10000> memory{};
    // Characters, counted from 0 over the whole run, that noise changes on
    // the line (the echo shows it) or that the board misreads (the echo
    // does not show it): the bit given is flipped.
    std::map<int, std::uint8_t> noise;
    std::map<int, std::uint8_t> misreads;
    // Cells that keep nothing written to them.
    std::set<std::uint16_t> readOnly;
    // Nothing answers: no echo.
    bool silent = false;
    // The port fails at this character.
    std::optional<int> lostAt;

    std::vector<std::string> violations;
    std::string received;  // every character as the board read it
    std::optional<std::uint16_t> startedAt;
    int loadsStarted = 0;
    int errs = 0;

private:
    void Take(std::uint8_t c, link::Micros getchReturn);
    void TakeCommand(std::uint8_t c);
    void TakeTapeCharacter(std::uint8_t c);
    void Print(const std::string& text);
    void PrintCell();
    void Dump();
    void Store(std::uint16_t address, std::uint8_t byte);

    double bitUs_;
    link::Micros now_{0};
    link::Micros hostLineFree_{0};
    link::Micros cpuReady_{0};
    link::Micros printFrom_{0};
    link::Micros printingUntil_{0};
    std::multimap<link::Micros, std::uint8_t> toHost_;
    int written_ = 0;

    enum class Mode { Unmeasured, Command, Load, Running } mode_ = Mode::Unmeasured;
    std::uint16_t input_ = 0;
    std::uint16_t open_ = 0;
    // The record being loaded: its digits so far, after the ';'.
    std::optional<std::string> record_;
    std::uint16_t recordAddress_ = 0;
    int recordCount_ = 0;
};

}  // namespace zelto::test
