#pragma once

#include <array>
#include <cstdint>

// An NMOS 6502: every documented instruction with its cycles (a page
// crossed and a branch taken cost theirs), the decimal mode with the NMOS
// flags, BRK, IRQ and NMI. It runs on a bus of the machine's own; the
// undocumented opcodes stop it, as the board's CPU would do nothing useful.
namespace zelto::test {

class Cpu6502Bus {
public:
    virtual ~Cpu6502Bus() = default;
    virtual std::uint8_t Read(std::uint16_t address) = 0;
    virtual void Write(std::uint16_t address, std::uint8_t value) = 0;
};

struct Cpu6502Registers {
    std::uint8_t a = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t s = 0xFD;
    std::uint8_t p = 0x24;
    std::uint16_t pc = 0;
};

namespace flag {
inline constexpr std::uint8_t C = 0x01;
inline constexpr std::uint8_t Z = 0x02;
inline constexpr std::uint8_t I = 0x04;
inline constexpr std::uint8_t D = 0x08;
inline constexpr std::uint8_t B = 0x10;
inline constexpr std::uint8_t U = 0x20;  // always 1 as pushed
inline constexpr std::uint8_t V = 0x40;
inline constexpr std::uint8_t N = 0x80;
}  // namespace flag

class Cpu6502 {
public:
    explicit Cpu6502(Cpu6502Bus& bus) : bus_(bus) {}

    Cpu6502Registers& Registers() { return registers_; }
    const Cpu6502Registers& Registers() const { return registers_; }

    // Cycles run so far. While an instruction reads or writes its operand,
    // the cycle of that access (its last cycle), so that a bus that times
    // its I/O sees the moment the pins change.
    std::uint64_t Cycles() const { return cycles_; }

    // Time spent outside the core: a routine the machine serves itself.
    void AddCycles(std::uint64_t cycles) { cycles_ += cycles; }

    // One instruction, or the interrupt that is due first; its cycles.
    // Nothing once the CPU has stopped.
    int Step();

    // The vector at FFFC, interrupts off; 7 cycles.
    void Reset();
    // An edge on the NMI line: taken before the next instruction.
    void Nmi() { nmiPending_ = true; }
    // The IRQ line held low or let go: taken while it is low and I is clear.
    void SetIrq(bool low) { irqLow_ = low; }

    // At an undocumented opcode, which is left at PC.
    bool Stopped() const { return stopped_; }

    // The instruction's cycles without a page crossed or a branch taken;
    // 0 for an undocumented opcode.
    static int BaseCycles(std::uint8_t opcode);

private:
    enum class Mode : std::uint8_t { Implied, Accumulator, Immediate, ZeroPage, ZeroPageX, ZeroPageY, Absolute,
                                     AbsoluteX, AbsoluteY, Indirect, IndirectX, IndirectY, Relative };
    struct Instruction;
    static const std::array<Instruction, 256>& Table();

    std::uint8_t FetchByte();
    std::uint16_t ReadWord(std::uint16_t address);
    // The 6502's JMP (ind) and zero page pointers do not carry into the high byte.
    std::uint16_t ReadWordInPage(std::uint16_t address);
    void Push(std::uint8_t value);
    std::uint8_t Pull();
    std::uint16_t PullWord();
    void Interrupt(std::uint16_t vector, bool brk);
    void SetNz(std::uint8_t value);
    void Adc(std::uint8_t value);
    void Sbc(std::uint8_t value);
    void Compare(std::uint8_t reg, std::uint8_t value);

    Cpu6502Bus& bus_;
    Cpu6502Registers registers_;
    std::uint64_t cycles_ = 0;
    bool nmiPending_ = false;
    bool irqLow_ = false;
    bool stopped_ = false;
};

}  // namespace zelto::test
