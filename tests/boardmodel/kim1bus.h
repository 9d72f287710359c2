#pragma once

#include "cpu6502.h"
#include "kim1boardoptions.h"
#include "levelsteps.h"
#include "linewaveform.h"

#include <array>
#include <cstdint>
#include <set>

// The KIM-1's memory map as its 6502 sees it: RAM wherever the options
// leave memory (a stock board has $0000-$03FF and the 6530s' $1780-$17FF),
// the monitor's ROM at $1800-$1FFF, whose vectors at $1FFA-$1FFF also answer
// at $FFFA-$FFFF (the CPU reads the ROM's own, NMI to $1C1C, RESET to $1C22,
// IRQ and BRK to $1C1F; the cells as held stay what a test put there), and the I/O of the two 6530s at $1700-$177F. The TTY line
// is the 6530-002's: its input on port A bit 7 ($1740), its output on port
// B bit 0 ($1742); each timer ($1704-$170F, $1744-$174F) counts cycles and
// sets its flag, which reaches no interrupt line on a stock board.
namespace zelto::test {

class Kim1Bus : public Cpu6502Bus {
public:
    using Cells = std::array<std::uint8_t, 65536>;
    static constexpr AddressRange Rom{0x1800, 0x1FFF};

    Kim1Bus(Cells& memory, const Kim1BoardOptions& options, const LineWaveform& input, LevelSteps& output)
        : memory_(memory), options_(options), input_(input), output_(output)
    {
        InitPorts();
    }

    // The CPU whose cycles time the I/O, and the moment of its cycle 0.
    void Attach(const Cpu6502& cpu, double cycleZeroUs)
    {
        cpu_ = &cpu;
        cycleZeroUs_ = cycleZeroUs;
    }
    double NowUs() const;

    std::uint8_t Read(std::uint16_t address) override;
    void Write(std::uint16_t address, std::uint8_t value) override;

    // A write and a read of a cell by the monitor's code, which ROM, I/O,
    // absent and read-only cells ignore; absent memory reads as the bus
    // leaves it after LDA (POINTL),Y: the pointer's high byte.
    void Store(std::uint16_t address, std::uint8_t byte);
    std::uint8_t Fetch(std::uint16_t address) const;

    // The ports as the monitor's INIT1 leaves them: port A all input, port
    // B bits 0-5 output with the TTY's output bit high.
    void InitPorts();

    // Whether a program looked at the TTY line while the character of this
    // frame was on it: one that reads the line itself took it.
    bool LookedAt(std::size_t frame) const { return lookedAt_.contains(frame); }

private:
    struct Timer {
        std::uint64_t startCycle = 0;
        std::uint8_t count = 0;
        int shift = 0;              // the prescaler: 1, 8, 64 or 1024 cycles a count
        bool flagRead = false;      // reading the count clears the flag

        std::uint8_t Value(std::uint64_t cycle) const;
        bool Flag(std::uint64_t cycle) const;
    };
    struct Chip {
        std::uint8_t a = 0, aDirection = 0, b = 0, bDirection = 0;
        Timer timer;
    };

    std::uint64_t Cycle() const { return cpu_ ? cpu_->Cycles() : 0; }
    bool Absent(std::uint16_t address) const;
    std::uint8_t ReadPort(Chip& chip, bool tty, unsigned reg);
    void WritePort(Chip& chip, bool tty, unsigned reg, std::uint8_t value);
    void DriveTtyOutput();

    Cells& memory_;
    const Kim1BoardOptions& options_;
    const LineWaveform& input_;
    std::set<std::size_t> lookedAt_;
    LevelSteps& output_;
    const Cpu6502* cpu_ = nullptr;
    double cycleZeroUs_ = 0;
    Chip user_;  // the 6530-003: the application ports
    Chip tty_;   // the 6530-002: keyboard, display and TTY
};

}  // namespace zelto::test
