/*
 * Checks the CPU model on a flat 64 KiB memory with nothing else on the bus. Two tables of cases
 * each run one instruction on a fresh Machine: one compares registers, flags, PC and cycles, the
 * other BCD results with their flags. The program tests load an assembled image, step the CPU
 * until it reaches a jump to itself, and read the answers out of memory. Interrupts and reset are
 * followed to their vectors.
 */
#include "cpu6502.h"

#include "programs/BcdProgram.h"
#include "programs/InterruptProgram.h"
#include "programs/SumProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace zelto::test {
namespace {

// Plain RAM at every address, so vectors, stack and zero page are bytes a test can set or inspect
// directly. A 16-bit address cannot fall outside the 65536 entries.
class FlatBus : public Cpu6502Bus {
public:
    std::uint8_t Read(std::uint16_t address) override { return memory[address]; }
    void Write(std::uint16_t address, std::uint8_t value) override { memory[address] = value; }

    std::array<std::uint8_t, 65536> memory{};
};

struct Machine {
    Machine() { cpu.Registers().p = flag::U; }

    void Put(std::uint16_t address, std::initializer_list<std::uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), bus.memory.begin() + address);
    }

    void Load(const ProgramImage& program)
    {
        std::copy(program.bytes.begin(), program.bytes.end(), bus.memory.begin() + program.address);
        cpu.Registers().pc = program.address;
    }

    // Until the program loops on itself at done: a JMP to its own address.
    void RunToDone(int limit = 100000)
    {
        for (int i = 0; i < limit; ++i) {
            const std::uint16_t pc = cpu.Registers().pc;
            // The shift binds tighter than the comparison, so the operand is matched low byte
            // first: at $1C22 the loop is 4C 22 1C. The check comes before the step, so PC stays
            // on the jump and the jump itself is not run.
            if (bus.memory[pc] == 0x4C && bus.memory[pc + 1] == (pc & 0xFF) && bus.memory[pc + 2] == pc >> 8)
                return;
            // Step gives 0 once the CPU has stopped. The assertion returns from this function
            // alone; the calling test carries on with its own checks.
            ASSERT_GT(cpu.Step(), 0) << "stopped at " << pc;
        }
        FAIL() << "no end";
    }

    FlatBus bus;
    // Declared after bus, which must exist before the CPU takes its reference and must outlive it.
    Cpu6502 cpu{bus};
};

// One instruction from a known state: what it leaves and what it costs.
struct InstructionCase {
    const char* name;
    std::vector<std::uint8_t> code;  // at $02F0 unless the address says otherwise
    Cpu6502Registers before;
    std::uint8_t a, x, y, p;         // the registers after
    int cycles;
    std::uint16_t pc = 0;            // after, when not simply past the code
    // So close to the page's end that a short forward branch leaves the page: two code bytes lead
    // to $02F2, and $10 more gives $0302.
    std::uint16_t at = 0x02F0;
};

void PrintTo(const InstructionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Cpu6502Instruction : public testing::TestWithParam<InstructionCase> {};

constexpr std::uint8_t U = flag::U;

TEST_P(Cpu6502Instruction, LeavesItsRegistersAndFlagsInItsCycles)
{
    const InstructionCase& c = GetParam();
    Machine m;
    // The code goes in before the operands below, so a case must not place it over an address they
    // use.
    std::copy(c.code.begin(), c.code.end(), m.bus.memory.begin() + c.at);
    // Operands that the cases read, and the IRQ vector.
    m.Put(0x0080, {0x7F});
    // With $7F at $80 these bytes make two overlapping pointers: $80 gives $007F, which plus Y =
    // $FF reaches $017E in the next page, and $81 gives $1000, where $C0 lies.
    m.Put(0x0081, {0x00, 0x10});
    m.Put(0x00FF, {0x34});
    m.Put(0x0000, {0x12});
    m.Put(0x1234, {0x80});
    m.Put(0x1300, {0x01});
    m.Put(0x1000, {0xC0});
    m.Put(0xFFFE, {0x1F, 0x1C});
    m.cpu.Registers() = c.before;
    m.cpu.Registers().pc = c.at;
    EXPECT_EQ(m.cpu.Step(), c.cycles);
    EXPECT_EQ(m.cpu.Cycles(), static_cast<std::uint64_t>(c.cycles));
    const Cpu6502Registers& r = m.cpu.Registers();
    EXPECT_EQ(r.a, c.a);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.p, c.p) << std::hex << int(r.p);
    EXPECT_EQ(r.pc, c.pc ? c.pc : static_cast<std::uint16_t>(c.at + c.code.size()));
}

Cpu6502Registers Regs(std::uint8_t a, std::uint8_t x, std::uint8_t y, std::uint8_t p)
{
    Cpu6502Registers r;
    r.a = a;
    r.x = x;
    r.y = y;
    r.p = p;
    return r;
}

// The values after Regs are A, X, Y, P and cycles, then PC and the code's address where they
// matter. BranchBackAcrossAPage starts at $0300, so the next instruction is at $0302; $FC is -4,
// which leads to $02FE in another page: 2 cycles, 1 for the branch taken and 1 for the page.
// Indexed stores and INC cost their full count even without a crossing.
INSTANTIATE_TEST_SUITE_P(
    Instructions, Cpu6502Instruction,
    testing::Values(
        InstructionCase{"LdaImmediateZero", {0xA9, 0x00}, Regs(5, 0, 0, U), 0, 0, 0, U | flag::Z, 2},
        InstructionCase{"LdaZeroPage", {0xA5, 0x81}, Regs(0, 0, 0, U), 0x00, 0, 0, U | flag::Z, 3},
        InstructionCase{"LdaZeroPageXWraps", {0xB5, 0x90}, Regs(0, 0x70, 0, U), 0x12, 0x70, 0, U, 4},
        InstructionCase{"LdaAbsolute", {0xAD, 0x34, 0x12}, Regs(0, 0, 0, U), 0x80, 0, 0, U | flag::N, 4},
        InstructionCase{"LdaAbsoluteXSamePage", {0xBD, 0x30, 0x12}, Regs(0, 4, 0, U), 0x80, 4, 0, U | flag::N, 4},
        InstructionCase{"LdaAbsoluteXCrossesAPage", {0xBD, 0xF0, 0x12}, Regs(0, 0x10, 0, U), 0x01, 0x10, 0, U, 5},
        InstructionCase{"LdaAbsoluteYCrossesAPage", {0xB9, 0xF0, 0x12}, Regs(0, 0, 0x10, U), 0x01, 0, 0x10, U, 5},
        InstructionCase{"LdaIndirectX", {0xA1, 0x80}, Regs(0, 1, 0, U), 0xC0, 1, 0, U | flag::N, 6},
        // The pointer at $FF takes its high byte from $00.
        InstructionCase{"LdaIndirectYPointerWraps", {0xB1, 0xFF}, Regs(0, 0, 0, U), 0x80, 0, 0, U | flag::N, 5},
        InstructionCase{"LdaIndirectYCrossesAPage", {0xB1, 0x80}, Regs(0, 0, 0xFF, U), 0x00, 0, 0xFF, U | flag::Z, 6},
        InstructionCase{"StaAbsoluteXAlwaysFive", {0x9D, 0x00, 0x20}, Regs(1, 1, 0, U), 1, 1, 0, U, 5},
        InstructionCase{"StaIndirectYAlwaysSix", {0x91, 0x81}, Regs(1, 0, 1, U), 1, 0, 1, U, 6},
        InstructionCase{"AdcOverflow", {0x69, 0x50}, Regs(0x50, 0, 0, U), 0xA0, 0, 0, U | flag::N | flag::V, 2},
        InstructionCase{"AdcCarryOut", {0x69, 0x01}, Regs(0xFF, 0, 0, U), 0x00, 0, 0, U | flag::Z | flag::C, 2},
        InstructionCase{"SbcBorrow", {0xE9, 0x01}, Regs(0x00, 0, 0, U | flag::C), 0xFF, 0, 0, U | flag::N, 2},
        InstructionCase{"SbcOverflow", {0xE9, 0x01}, Regs(0x80, 0, 0, U | flag::C), 0x7F, 0, 0, U | flag::V | flag::C, 2},
        InstructionCase{"CmpEqual", {0xC9, 0x41}, Regs(0x41, 0, 0, U), 0x41, 0, 0, U | flag::Z | flag::C, 2},
        InstructionCase{"CpxLess", {0xE0, 0x41}, Regs(0, 0x40, 0, U), 0, 0x40, 0, U | flag::N, 2},
        InstructionCase{"BitTakesNAndVFromMemory", {0x2C, 0x34, 0x12}, Regs(0x01, 0, 0, U), 0x01, 0, 0, U | flag::N | flag::Z, 4},
        InstructionCase{"AslAccumulator", {0x0A}, Regs(0x81, 0, 0, U), 0x02, 0, 0, U | flag::C, 2},
        InstructionCase{"RorAccumulatorCarryIn", {0x6A}, Regs(0x01, 0, 0, U | flag::C), 0x80, 0, 0, U | flag::N | flag::C, 2},
        InstructionCase{"IncAbsoluteX", {0xFE, 0x00, 0x20}, Regs(0, 0, 0, U), 0, 0, 0, U, 7},
        InstructionCase{"DecZeroPage", {0xC6, 0x90}, Regs(0, 0, 0, U), 0, 0, 0, U | flag::N, 5},
        InstructionCase{"DexWraps", {0xCA}, Regs(0, 0, 0, U), 0, 0xFF, 0, U | flag::N, 2},
        InstructionCase{"TsxSetsFlags", {0xBA}, Regs(0, 0, 0, U), 0, 0xFD, 0, U | flag::N, 2},
        InstructionCase{"BranchNotTaken", {0xD0, 0x10}, Regs(0, 0, 0, U | flag::Z), 0, 0, 0, U | flag::Z, 2},
        InstructionCase{"BranchTaken", {0xD0, 0x04}, Regs(0, 0, 0, U), 0, 0, 0, U, 3, 0x02F6},
        InstructionCase{"BranchTakenAcrossAPage", {0xD0, 0x10}, Regs(0, 0, 0, U), 0, 0, 0, U, 4, 0x0302},
        InstructionCase{"BranchBackAcrossAPage", {0x10, 0xFC}, Regs(0, 0, 0, U), 0, 0, 0, U, 4, 0x02FE, 0x0300},
        InstructionCase{"JmpAbsolute", {0x4C, 0x34, 0x12}, Regs(0, 0, 0, U), 0, 0, 0, U, 3, 0x1234},
        // The NMOS bug: the pointer's high byte comes from $0200, not $0300.
        InstructionCase{"JmpIndirectAtAPageEnd", {0x6C, 0xFF, 0x02}, Regs(0, 0, 0, U), 0, 0, 0, U, 5, 0x6C00, 0x0200},
        InstructionCase{"Jsr", {0x20, 0x34, 0x12}, Regs(0, 0, 0, U), 0, 0, 0, U, 6, 0x1234},
        InstructionCase{"PhpThenNothingElse", {0x08}, Regs(0, 0, 0, U | flag::C), 0, 0, 0, U | flag::C, 3},
        InstructionCase{"Sed", {0xF8}, Regs(0, 0, 0, U), 0, 0, 0, U | flag::D, 2},
        InstructionCase{"Nop", {0xEA}, Regs(0, 0, 0, U), 0, 0, 0, U, 2},
        // BRK: I set, D left as it is on the NMOS part, to the vector at FFFE.
        InstructionCase{"Brk", {0x00}, Regs(0, 0, 0, U | flag::D), 0, 0, 0, U | flag::D | flag::I, 7, 0x1C1F}));

// BaseCycles gives 0 for an undocumented opcode, so the positive ones over all 256 are the
// documented set, 151 on the NMOS 6502. One of the other 105 is then run: it must cost nothing and
// leave PC on itself.
TEST(Cpu6502, EveryDocumentedOpcodeAndNoOtherRuns)
{
    int documented = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (Cpu6502::BaseCycles(static_cast<std::uint8_t>(opcode)) > 0)
            ++documented;
    }
    EXPECT_EQ(documented, 151);
    Machine m;
    m.Put(0x0200, {0x02});  // a KIL on the NMOS part
    m.cpu.Registers().pc = 0x0200;
    EXPECT_EQ(m.cpu.Step(), 0);
    EXPECT_TRUE(m.cpu.Stopped());
    EXPECT_EQ(m.cpu.Registers().pc, 0x0200);
}

// For a subtraction carryIn means no borrow, as on the 6502: $00 - $01 gives $99 with it and $98
// without.
struct DecimalCase {
    bool subtract;
    std::uint8_t a, operand;
    bool carryIn;
    std::uint8_t result;
    std::uint8_t flags;  // N, V, Z, C as the NMOS part leaves them
};

void PrintTo(const DecimalCase& c, std::ostream* out)
{
    *out << std::hex << int(c.a) << (c.subtract ? " - " : " + ") << int(c.operand) << (c.carryIn ? " C" : "");
}

class Cpu6502Decimal : public testing::TestWithParam<DecimalCase> {};

TEST_P(Cpu6502Decimal, AdcAndSbcInBcdWithTheNmosFlags)
{
    const DecimalCase& c = GetParam();
    Machine m;
    m.Put(0x0200, {static_cast<std::uint8_t>(c.subtract ? 0xE9 : 0x69), c.operand});
    m.cpu.Registers() = Regs(c.a, 0, 0, static_cast<std::uint8_t>(U | flag::D | (c.carryIn ? flag::C : 0)));
    m.cpu.Registers().pc = 0x0200;
    EXPECT_EQ(m.cpu.Step(), 2);
    EXPECT_EQ(m.cpu.Registers().a, c.result) << std::hex << int(m.cpu.Registers().a);
    EXPECT_EQ(m.cpu.Registers().p & (flag::N | flag::V | flag::Z | flag::C), c.flags) << std::hex << int(m.cpu.Registers().p);
}

constexpr std::uint8_t N = flag::N, V = flag::V, Z = flag::Z, C = flag::C;

// $58 + $46 with carry: the low digits make 15, adjusted to 5 with a carry, and the high digits
// then make $A, so N and V come from $A5; the last adjust gives $05 and C. $50 + $50 leaves $00
// with Z clear, as the binary sum is $A0. In subtraction the flags follow the binary difference:
// $32 - $02 with a borrow is $2F, so N is clear though A holds $29.
INSTANTIATE_TEST_SUITE_P(
    Bcd, Cpu6502Decimal,
    testing::Values(
        // N and V from the sum between the digits' adjusts, Z from the
        // binary sum ($9A here), C as in BCD.
        DecimalCase{false, 0x99, 0x01, false, 0x00, N | C},
        DecimalCase{false, 0x99, 0x01, true, 0x01, N | C},
        DecimalCase{false, 0x12, 0x34, false, 0x46, 0},
        DecimalCase{false, 0x58, 0x46, true, 0x05, N | V | C},
        DecimalCase{false, 0x79, 0x00, true, 0x80, N | V},
        DecimalCase{false, 0x00, 0x00, false, 0x00, Z},
        DecimalCase{false, 0x50, 0x50, false, 0x00, N | V | C},
        DecimalCase{true, 0x00, 0x01, true, 0x99, N},
        DecimalCase{true, 0x00, 0x01, false, 0x98, N},
        DecimalCase{true, 0x46, 0x12, true, 0x34, C},
        DecimalCase{true, 0x40, 0x13, true, 0x27, C},
        DecimalCase{true, 0x32, 0x02, false, 0x29, C},
        DecimalCase{true, 0x12, 0x21, true, 0x91, N}));

TEST(Cpu6502Program, SumsMultipliesCopiesAndReturns)
{
    Machine m;
    m.Load(SumProgram);
    m.RunToDone();
    const auto& memory = m.bus.memory;
    EXPECT_EQ(memory[0x10] | memory[0x11] << 8, 5050);
    EXPECT_EQ(memory[0x12] | memory[0x13] << 8, 23 * 45);
    // Each number is kept in one byte, so from the thirteenth on they are modulo 256: 377 becomes
    // 121, 1597 becomes 61.
    const std::vector<std::uint8_t> fibonacci{1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 121, 98, 219, 61};
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 0x0300, memory.begin() + 0x0310), fibonacci);
    EXPECT_EQ(m.cpu.Registers().s, 0xFF);
}

TEST(Cpu6502Program, CountsInDecimal)
{
    Machine m;
    m.Load(BcdProgram);
    m.RunToDone();
    const auto& memory = m.bus.memory;
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 0x10, memory.begin() + 0x17),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x99, 0x09, 0x50, 0x01}));
    EXPECT_EQ(m.cpu.Registers().p & flag::D, 0);
}

TEST(Cpu6502Program, BrkIrqAndNmiGoThroughTheirVectors)
{
    Machine m;
    m.Load(InterruptProgram);
    m.cpu.Registers().p = U | flag::I;
    m.cpu.SetIrq(true);
    m.RunToDone();
    const auto& memory = m.bus.memory;
    EXPECT_EQ(memory[0x10], 1);  // the BRK
    EXPECT_EQ(memory[0x12], 1);  // back past BRK's second byte
    EXPECT_EQ(memory[0x13], 1);  // the IRQ, once
    EXPECT_EQ(m.cpu.Registers().y, 0);
    const std::uint16_t done = m.cpu.Registers().pc;
    // An NMI ignores I. The next Step just enters the handler, pushing the address of the jump at
    // done, which RTI later pulls back into PC.
    m.cpu.Nmi();
    const std::uint64_t before = m.cpu.Cycles();
    EXPECT_EQ(m.cpu.Step(), 7);
    EXPECT_EQ(m.cpu.Cycles() - before, 7u);
    m.cpu.Step();  // INC
    m.cpu.Step();  // RTI
    EXPECT_EQ(memory[0x14], 1);
    EXPECT_EQ(m.cpu.Registers().pc, done);
}

TEST(Cpu6502, ResetTakesItsVectorWithInterruptsOff)
{
    Machine m;
    m.Put(0xFFFC, {0x22, 0x1C});
    m.cpu.Reset();
    EXPECT_EQ(m.cpu.Registers().pc, 0x1C22);
    EXPECT_TRUE(m.cpu.Registers().p & flag::I);
    EXPECT_EQ(m.cpu.Cycles(), 7u);
}

}  // namespace
}  // namespace zelto::test
