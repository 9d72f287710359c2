/*
 * Decodes addresses for the model's 6502 and keeps the state of its two I/O chips. The CPU comes
 * in through Read and Write, which pick out vectors and chip registers and pass the rest to Fetch
 * and Store; the monitor's code calls those two directly on the same cells. Port accesses are
 * timed by the CPU's cycle count: a read samples the input waveform at that moment, a write puts a
 * level on the output. Attach must therefore set the CPU and its offset before a program runs;
 * until then the time stands at 0.
 */
#include "kim1bus.h"

#include <algorithm>

namespace zelto::test {

namespace {

constexpr AddressRange Io{0x1700, 0x177F};
// The registers of each 6530 that the model decodes; the rest of its
// 64 bytes keeps nothing.
constexpr AddressRange UserChip{0x1700, 0x170F};
constexpr AddressRange TtyChip{0x1740, 0x174F};
constexpr std::uint8_t TtyInputBit = 0x80;
constexpr std::uint8_t TtyOutputBit = 0x01;
// Port A bit 0 low: the jumper that puts the monitor in TTY mode. Bits 1-6
// are the keyboard's rows, high with no key down.
constexpr std::uint8_t TtyPortAInputs = 0x7E;

}  // namespace

// Go passes Attach an offset with the cycles already run taken off: after 1000 cycles, a start at
// 5000 us gives 4000, so the first instruction falls at 5000.
double Kim1Bus::NowUs() const
{
    // A 1 MHz clock: a cycle a microsecond.
    return cycleZeroUs_ + static_cast<double>(Cycle());
}

bool Kim1Bus::Absent(std::uint16_t address) const
{
    return std::any_of(options_.absent.begin(), options_.absent.end(),
                       [address](const AddressRange& range) { return range.Holds(address); });
}

void Kim1Bus::Store(std::uint16_t address, std::uint8_t byte)
{
    if (!Rom.Holds(address) && !Io.Holds(address) && !Absent(address) && !options_.readOnly.contains(address))
        memory_[address] = byte;
}

std::uint8_t Kim1Bus::Fetch(std::uint16_t address) const
{
    // Absent $2345 reads as $23.
    return Absent(address) ? static_cast<std::uint8_t>(address >> 8) : memory_[address];
}

void Kim1Bus::InitPorts()
{
    // A direction bit of 1 means output. Only this chip's ports are set; its timer and the user
    // chip keep their state.
    tty_.aDirection = 0x00;
    tty_.bDirection = 0x3F;
    tty_.b = 0x07;
    DriveTtyOutput();
}

std::uint8_t Kim1Bus::Read(std::uint16_t address)
{
    // $FFFC becomes $1FFC, where the table below gives $22 and then $1C: RESET's $1C22, low byte
    // first.
    if (address >= 0xFFFA)
        address = static_cast<std::uint16_t>(address - 0xE000);
    if (address >= 0x1FFA && address <= 0x1FFF) {
        static constexpr std::uint8_t vectors[] = {0x1C, 0x1C, 0x22, 0x1C, 0x1F, 0x1C};
        return vectors[address - 0x1FFA];
    }
    if (UserChip.Holds(address))
        return ReadPort(user_, false, address & 0x0F);
    if (TtyChip.Holds(address))
        return ReadPort(tty_, true, address & 0x0F);
    return Fetch(address);
}

void Kim1Bus::Write(std::uint16_t address, std::uint8_t value)
{
    if (UserChip.Holds(address))
        WritePort(user_, false, address & 0x0F, value);
    else if (TtyChip.Holds(address))
        WritePort(tty_, true, address & 0x0F, value);
    else
        Store(address, value);
}

std::uint8_t Kim1Bus::Timer::Value(std::uint64_t cycle) const
{
    // With count 5 and shift 3 the value stays 5 for cycles 0 to 7, is 0 from 40 to 47, reads $FF
    // at 48 and $FE at 49.
    const std::uint64_t elapsed = cycle - startCycle;
    const std::uint64_t counts = elapsed >> shift;
    if (counts <= count)
        return static_cast<std::uint8_t>(count - counts);
    // Past zero it counts on a cycle at a time.
    const std::uint64_t past = elapsed - ((static_cast<std::uint64_t>(count) + 1) << shift);
    return static_cast<std::uint8_t>(0xFF - past);
}

bool Kim1Bus::Timer::Flag(std::uint64_t cycle) const
{
    // Sets in the cycle where the count passes zero, 48 in that example, and once read stays clear
    // until the timer is written again.
    return !flagRead && cycle - startCycle >= (static_cast<std::uint64_t>(count) + 1) << shift;
}

std::uint8_t Kim1Bus::ReadPort(Chip& chip, bool tty, unsigned reg)
{
    const std::uint64_t cycle = Cycle();
    switch (reg & 0x07) {
    case 0: {
        // Inputs with nothing on them read high.
        std::uint8_t inputs = 0xFF;
        if (tty) {
            inputs = static_cast<std::uint8_t>(TtyPortAInputs | (input_.Level(NowUs()) ? TtyInputBit : 0));
            if (const std::optional<std::size_t> frame = input_.FrameAt(NowUs()))
                lookedAt_.insert(*frame);
        }
        // Output bits read back the latch, input bits the pins.
        return static_cast<std::uint8_t>((chip.a & chip.aDirection) | (inputs & ~chip.aDirection));
    }
    case 1: return chip.aDirection;
    case 2: return static_cast<std::uint8_t>((chip.b & chip.bDirection) | ~chip.bDirection);
    case 3: return chip.bDirection;
    default:
        if (reg & 1)
            return chip.timer.Flag(cycle) ? 0x80 : 0x00;
        // Marked only once the flag is up; a read before that must not hide the coming expiry.
        if (chip.timer.Flag(cycle))
            chip.timer.flagRead = true;
        return chip.timer.Value(cycle);
    }
}

void Kim1Bus::WritePort(Chip& chip, bool tty, unsigned reg, std::uint8_t value)
{
    switch (reg & 0x07) {
    case 0: chip.a = value; break;
    case 1: chip.aDirection = value; break;
    case 2: chip.b = value; break;
    case 3: chip.bDirection = value; break;
    default: {
        static constexpr int shifts[] = {0, 3, 6, 10};
        // The register's low two bits choose the prescaler: $1745 gives shift 3, 8 cycles a count.
        chip.timer = {Cycle(), value, shifts[reg & 0x03], false};
        break;
    }
    }
    // Data and direction writes can both change the line's level.
    if (tty)
        DriveTtyOutput();
}

void Kim1Bus::DriveTtyOutput()
{
    // An input pin floats high.
    const bool high = !(tty_.bDirection & TtyOutputBit) || (tty_.b & TtyOutputBit);
    output_.Set(NowUs(), high);
}

}  // namespace zelto::test
