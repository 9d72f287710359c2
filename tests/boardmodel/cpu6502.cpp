#include "cpu6502.h"

namespace zelto::test {

namespace {

enum class Op : std::uint8_t {
    None, Adc, And, Asl, Bcc, Bcs, Beq, Bit, Bmi, Bne, Bpl, Brk, Bvc, Bvs, Clc, Cld, Cli, Clv, Cmp, Cpx, Cpy,
    Dec, Dex, Dey, Eor, Inc, Inx, Iny, Jmp, Jsr, Lda, Ldx, Ldy, Lsr, Nop, Ora, Pha, Php, Pla, Plp, Rol, Ror,
    Rti, Rts, Sbc, Sec, Sed, Sei, Sta, Stx, Sty, Tax, Tay, Tsx, Txa, Txs, Tya,
};

}  // namespace

struct Cpu6502::Instruction {
    Op op = Op::None;
    Mode mode = Mode::Implied;
    std::uint8_t cycles = 0;
    bool pagePenalty = false;  // a read that crosses a page takes a cycle more
};

const std::array<Cpu6502::Instruction, 256>& Cpu6502::Table()
{
    static const std::array<Instruction, 256> table = [] {
        std::array<Instruction, 256> t{};
        auto set = [&t](int opcode, Op op, Mode mode, int cycles, bool penalty = false) {
            t[static_cast<std::size_t>(opcode)] = {op, mode, static_cast<std::uint8_t>(cycles), penalty};
        };
        // The eight ALU instructions share their addressing modes' columns.
        const Op alu[] = {Op::Ora, Op::And, Op::Eor, Op::Adc, Op::Sta, Op::Lda, Op::Cmp, Op::Sbc};
        for (int i = 0; i < 8; ++i) {
            const int base = 0x01 + 0x20 * i;
            const bool store = alu[i] == Op::Sta;
            set(base + 0x00, alu[i], Mode::IndirectX, 6);
            set(base + 0x04, alu[i], Mode::ZeroPage, 3);
            if (!store)
                set(base + 0x08, alu[i], Mode::Immediate, 2);
            set(base + 0x0C, alu[i], Mode::Absolute, 4);
            set(base + 0x10, alu[i], Mode::IndirectY, store ? 6 : 5, !store);
            set(base + 0x14, alu[i], Mode::ZeroPageX, 4);
            set(base + 0x18, alu[i], Mode::AbsoluteY, store ? 5 : 4, !store);
            set(base + 0x1C, alu[i], Mode::AbsoluteX, store ? 5 : 4, !store);
        }
        // Read-modify-write: shifts and rotates, INC and DEC.
        const std::pair<int, Op> rmw[] = {{0x06, Op::Asl}, {0x26, Op::Rol}, {0x46, Op::Lsr},
                                          {0x66, Op::Ror}, {0xC6, Op::Dec}, {0xE6, Op::Inc}};
        for (const auto& [base, op] : rmw) {
            set(base + 0x00, op, Mode::ZeroPage, 5);
            set(base + 0x08, op, Mode::Absolute, 6);
            set(base + 0x10, op, Mode::ZeroPageX, 6);
            set(base + 0x18, op, Mode::AbsoluteX, 7);
            if (base < 0x80)
                set(base + 0x04, op, Mode::Accumulator, 2);
        }
        const std::pair<int, Op> branches[] = {{0x10, Op::Bpl}, {0x30, Op::Bmi}, {0x50, Op::Bvc}, {0x70, Op::Bvs},
                                               {0x90, Op::Bcc}, {0xB0, Op::Bcs}, {0xD0, Op::Bne}, {0xF0, Op::Beq}};
        for (const auto& [opcode, op] : branches)
            set(opcode, op, Mode::Relative, 2);
        const std::pair<int, Op> implied[] = {
            {0x18, Op::Clc}, {0xD8, Op::Cld}, {0x58, Op::Cli}, {0xB8, Op::Clv}, {0x38, Op::Sec}, {0xF8, Op::Sed},
            {0x78, Op::Sei}, {0xCA, Op::Dex}, {0x88, Op::Dey}, {0xE8, Op::Inx}, {0xC8, Op::Iny}, {0xEA, Op::Nop},
            {0xAA, Op::Tax}, {0xA8, Op::Tay}, {0xBA, Op::Tsx}, {0x8A, Op::Txa}, {0x9A, Op::Txs}, {0x98, Op::Tya}};
        for (const auto& [opcode, op] : implied)
            set(opcode, op, Mode::Implied, 2);
        set(0x00, Op::Brk, Mode::Implied, 7);
        set(0x40, Op::Rti, Mode::Implied, 6);
        set(0x60, Op::Rts, Mode::Implied, 6);
        set(0x20, Op::Jsr, Mode::Absolute, 6);
        set(0x4C, Op::Jmp, Mode::Absolute, 3);
        set(0x6C, Op::Jmp, Mode::Indirect, 5);
        set(0x48, Op::Pha, Mode::Implied, 3);
        set(0x08, Op::Php, Mode::Implied, 3);
        set(0x68, Op::Pla, Mode::Implied, 4);
        set(0x28, Op::Plp, Mode::Implied, 4);
        set(0x24, Op::Bit, Mode::ZeroPage, 3);
        set(0x2C, Op::Bit, Mode::Absolute, 4);
        // The index registers' loads, stores and compares.
        set(0xA2, Op::Ldx, Mode::Immediate, 2);
        set(0xA6, Op::Ldx, Mode::ZeroPage, 3);
        set(0xB6, Op::Ldx, Mode::ZeroPageY, 4);
        set(0xAE, Op::Ldx, Mode::Absolute, 4);
        set(0xBE, Op::Ldx, Mode::AbsoluteY, 4, true);
        set(0xA0, Op::Ldy, Mode::Immediate, 2);
        set(0xA4, Op::Ldy, Mode::ZeroPage, 3);
        set(0xB4, Op::Ldy, Mode::ZeroPageX, 4);
        set(0xAC, Op::Ldy, Mode::Absolute, 4);
        set(0xBC, Op::Ldy, Mode::AbsoluteX, 4, true);
        set(0x86, Op::Stx, Mode::ZeroPage, 3);
        set(0x96, Op::Stx, Mode::ZeroPageY, 4);
        set(0x8E, Op::Stx, Mode::Absolute, 4);
        set(0x84, Op::Sty, Mode::ZeroPage, 3);
        set(0x94, Op::Sty, Mode::ZeroPageX, 4);
        set(0x8C, Op::Sty, Mode::Absolute, 4);
        set(0xE0, Op::Cpx, Mode::Immediate, 2);
        set(0xE4, Op::Cpx, Mode::ZeroPage, 3);
        set(0xEC, Op::Cpx, Mode::Absolute, 4);
        set(0xC0, Op::Cpy, Mode::Immediate, 2);
        set(0xC4, Op::Cpy, Mode::ZeroPage, 3);
        set(0xCC, Op::Cpy, Mode::Absolute, 4);
        return t;
    }();
    return table;
}

int Cpu6502::BaseCycles(std::uint8_t opcode)
{
    return Table()[opcode].cycles;
}

std::uint8_t Cpu6502::FetchByte()
{
    return bus_.Read(registers_.pc++);
}

std::uint16_t Cpu6502::ReadWord(std::uint16_t address)
{
    const std::uint8_t low = bus_.Read(address);
    return static_cast<std::uint16_t>(low | bus_.Read(static_cast<std::uint16_t>(address + 1)) << 8);
}

std::uint16_t Cpu6502::ReadWordInPage(std::uint16_t address)
{
    const std::uint8_t low = bus_.Read(address);
    const auto next = static_cast<std::uint16_t>((address & 0xFF00) | ((address + 1) & 0x00FF));
    return static_cast<std::uint16_t>(low | bus_.Read(next) << 8);
}

void Cpu6502::Push(std::uint8_t value)
{
    bus_.Write(static_cast<std::uint16_t>(0x0100 | registers_.s--), value);
}

std::uint8_t Cpu6502::Pull()
{
    return bus_.Read(static_cast<std::uint16_t>(0x0100 | ++registers_.s));
}

std::uint16_t Cpu6502::PullWord()
{
    const std::uint8_t low = Pull();
    return static_cast<std::uint16_t>(low | Pull() << 8);
}

void Cpu6502::SetNz(std::uint8_t value)
{
    registers_.p = static_cast<std::uint8_t>((registers_.p & ~(flag::N | flag::Z)) | (value & flag::N) |
                                             (value == 0 ? flag::Z : 0));
}

void Cpu6502::Interrupt(std::uint16_t vector, bool brk)
{
    Push(static_cast<std::uint8_t>(registers_.pc >> 8));
    Push(static_cast<std::uint8_t>(registers_.pc));
    Push(static_cast<std::uint8_t>((registers_.p | flag::U | (brk ? flag::B : 0)) & (brk ? 0xFF : ~flag::B)));
    // The NMOS part leaves D as it is.
    registers_.p |= flag::I;
    registers_.pc = ReadWord(vector);
}

void Cpu6502::Reset()
{
    stopped_ = false;
    nmiPending_ = false;
    registers_.s = static_cast<std::uint8_t>(registers_.s - 3);
    registers_.p |= flag::I;
    registers_.pc = ReadWord(0xFFFC);
    cycles_ += 7;
}

void Cpu6502::Adc(std::uint8_t value)
{
    Cpu6502Registers& r = registers_;
    const int carry = r.p & flag::C;
    const unsigned binary = r.a + value + carry;
    std::uint8_t p = r.p & ~(flag::N | flag::V | flag::Z | flag::C);
    if (binary % 256 == 0)
        p |= flag::Z;  // from the binary sum, in decimal mode too
    if (!(r.p & flag::D)) {
        if (binary & 0x80)
            p |= flag::N;
        if (~(r.a ^ value) & (r.a ^ binary) & 0x80)
            p |= flag::V;
        if (binary > 0xFF)
            p |= flag::C;
        r.a = static_cast<std::uint8_t>(binary);
        r.p = p;
        return;
    }
    // NMOS decimal: N and V come from the sum after the low digit's adjust,
    // before the high digit's.
    int low = (r.a & 0x0F) + (value & 0x0F) + carry;
    if (low >= 0x0A)
        low = ((low + 0x06) & 0x0F) + 0x10;
    const int signedSum = static_cast<std::int8_t>(r.a & 0xF0) + static_cast<std::int8_t>(value & 0xF0) + low;
    if (signedSum & 0x80)
        p |= flag::N;
    if (signedSum < -128 || signedSum > 127)
        p |= flag::V;
    int sum = (r.a & 0xF0) + (value & 0xF0) + low;
    if (sum >= 0xA0)
        sum += 0x60;
    if (sum >= 0x100)
        p |= flag::C;
    r.a = static_cast<std::uint8_t>(sum);
    r.p = p;
}

void Cpu6502::Sbc(std::uint8_t value)
{
    Cpu6502Registers& r = registers_;
    const int borrow = (r.p & flag::C) ? 0 : 1;
    const int binary = r.a - value - borrow;
    const auto result = static_cast<std::uint8_t>(binary);
    // The NMOS part takes all four flags from the binary difference.
    std::uint8_t p = r.p & ~(flag::N | flag::V | flag::Z | flag::C);
    if (result & 0x80)
        p |= flag::N;
    if (result == 0)
        p |= flag::Z;
    if ((r.a ^ value) & (r.a ^ result) & 0x80)
        p |= flag::V;
    if (binary >= 0)
        p |= flag::C;
    if (!(r.p & flag::D)) {
        r.a = result;
    } else {
        int low = (r.a & 0x0F) - (value & 0x0F) - borrow;
        if (low < 0)
            low = ((low - 0x06) & 0x0F) - 0x10;
        int difference = (r.a & 0xF0) - (value & 0xF0) + low;
        if (difference < 0)
            difference -= 0x60;
        r.a = static_cast<std::uint8_t>(difference);
    }
    r.p = p;
}

void Cpu6502::Compare(std::uint8_t reg, std::uint8_t value)
{
    SetNz(static_cast<std::uint8_t>(reg - value));
    registers_.p = static_cast<std::uint8_t>((registers_.p & ~flag::C) | (reg >= value ? flag::C : 0));
}

int Cpu6502::Step()
{
    if (stopped_)
        return 0;
    const std::uint64_t start = cycles_;
    Cpu6502Registers& r = registers_;
    if (nmiPending_ || (irqLow_ && !(r.p & flag::I))) {
        const bool nmi = nmiPending_;
        nmiPending_ = false;
        Interrupt(nmi ? 0xFFFA : 0xFFFE, false);
        cycles_ = start + 7;
        return 7;
    }
    const std::uint16_t opcodeAt = r.pc;
    const Instruction& in = Table()[FetchByte()];
    if (in.op == Op::None) {
        stopped_ = true;
        r.pc = opcodeAt;
        return 0;
    }
    int cycles = in.cycles;
    std::uint16_t address = 0;
    auto indexed = [&](std::uint16_t base, std::uint8_t index) {
        address = static_cast<std::uint16_t>(base + index);
        if (in.pagePenalty && (address & 0xFF00) != (base & 0xFF00))
            ++cycles;
    };
    switch (in.mode) {
    case Mode::Implied:
    case Mode::Accumulator:
        break;
    case Mode::Immediate:
    case Mode::Relative:
        address = r.pc++;
        break;
    case Mode::ZeroPage: address = FetchByte(); break;
    case Mode::ZeroPageX: address = static_cast<std::uint8_t>(FetchByte() + r.x); break;
    case Mode::ZeroPageY: address = static_cast<std::uint8_t>(FetchByte() + r.y); break;
    case Mode::Absolute:
        address = ReadWord(r.pc);
        r.pc = static_cast<std::uint16_t>(r.pc + 2);
        break;
    case Mode::AbsoluteX:
    case Mode::AbsoluteY: {
        const std::uint16_t base = ReadWord(r.pc);
        r.pc = static_cast<std::uint16_t>(r.pc + 2);
        indexed(base, in.mode == Mode::AbsoluteX ? r.x : r.y);
        break;
    }
    case Mode::Indirect: {
        const std::uint16_t pointer = ReadWord(r.pc);
        r.pc = static_cast<std::uint16_t>(r.pc + 2);
        address = ReadWordInPage(pointer);
        break;
    }
    case Mode::IndirectX: address = ReadWordInPage(static_cast<std::uint8_t>(FetchByte() + r.x)); break;
    case Mode::IndirectY: indexed(ReadWordInPage(FetchByte()), r.y); break;
    }
    // The operand is read or written in the instruction's last cycle.
    cycles_ = start + static_cast<std::uint64_t>(cycles) - 1;
    auto read = [&] { return bus_.Read(address); };
    auto modify = [&](auto change) {
        if (in.mode == Mode::Accumulator) {
            r.a = change(r.a);
            SetNz(r.a);
            return;
        }
        const std::uint8_t value = change(bus_.Read(address));
        bus_.Write(address, value);
        SetNz(value);
    };
    auto branch = [&](bool taken) {
        if (!taken)
            return;
        const auto target = static_cast<std::uint16_t>(r.pc + static_cast<std::int8_t>(bus_.Read(address)));
        cycles += (target & 0xFF00) != (r.pc & 0xFF00) ? 2 : 1;
        r.pc = target;
    };
    auto carryOut = [&r](bool set) { r.p = static_cast<std::uint8_t>((r.p & ~flag::C) | (set ? flag::C : 0)); };
    switch (in.op) {
    case Op::None: break;
    case Op::Adc: Adc(read()); break;
    case Op::Sbc: Sbc(read()); break;
    case Op::And: r.a &= read(); SetNz(r.a); break;
    case Op::Ora: r.a |= read(); SetNz(r.a); break;
    case Op::Eor: r.a ^= read(); SetNz(r.a); break;
    case Op::Lda: r.a = read(); SetNz(r.a); break;
    case Op::Ldx: r.x = read(); SetNz(r.x); break;
    case Op::Ldy: r.y = read(); SetNz(r.y); break;
    case Op::Sta: bus_.Write(address, r.a); break;
    case Op::Stx: bus_.Write(address, r.x); break;
    case Op::Sty: bus_.Write(address, r.y); break;
    case Op::Cmp: Compare(r.a, read()); break;
    case Op::Cpx: Compare(r.x, read()); break;
    case Op::Cpy: Compare(r.y, read()); break;
    case Op::Bit: {
        const std::uint8_t value = read();
        r.p = static_cast<std::uint8_t>((r.p & ~(flag::N | flag::V | flag::Z)) | (value & (flag::N | flag::V)) |
                                        ((r.a & value) == 0 ? flag::Z : 0));
        break;
    }
    case Op::Asl: modify([&](std::uint8_t v) { carryOut(v & 0x80); return static_cast<std::uint8_t>(v << 1); }); break;
    case Op::Lsr: modify([&](std::uint8_t v) { carryOut(v & 0x01); return static_cast<std::uint8_t>(v >> 1); }); break;
    case Op::Rol:
        modify([&](std::uint8_t v) {
            const int old = r.p & flag::C;
            carryOut(v & 0x80);
            return static_cast<std::uint8_t>(v << 1 | old);
        });
        break;
    case Op::Ror:
        modify([&](std::uint8_t v) {
            const int old = (r.p & flag::C) ? 0x80 : 0;
            carryOut(v & 0x01);
            return static_cast<std::uint8_t>(v >> 1 | old);
        });
        break;
    case Op::Inc: modify([](std::uint8_t v) { return static_cast<std::uint8_t>(v + 1); }); break;
    case Op::Dec: modify([](std::uint8_t v) { return static_cast<std::uint8_t>(v - 1); }); break;
    case Op::Inx: SetNz(++r.x); break;
    case Op::Iny: SetNz(++r.y); break;
    case Op::Dex: SetNz(--r.x); break;
    case Op::Dey: SetNz(--r.y); break;
    case Op::Tax: r.x = r.a; SetNz(r.x); break;
    case Op::Tay: r.y = r.a; SetNz(r.y); break;
    case Op::Txa: r.a = r.x; SetNz(r.a); break;
    case Op::Tya: r.a = r.y; SetNz(r.a); break;
    case Op::Tsx: r.x = r.s; SetNz(r.x); break;
    case Op::Txs: r.s = r.x; break;
    case Op::Clc: r.p &= ~flag::C; break;
    case Op::Cld: r.p &= ~flag::D; break;
    case Op::Cli: r.p &= ~flag::I; break;
    case Op::Clv: r.p &= ~flag::V; break;
    case Op::Sec: r.p |= flag::C; break;
    case Op::Sed: r.p |= flag::D; break;
    case Op::Sei: r.p |= flag::I; break;
    case Op::Nop: break;
    case Op::Bpl: branch(!(r.p & flag::N)); break;
    case Op::Bmi: branch(r.p & flag::N); break;
    case Op::Bvc: branch(!(r.p & flag::V)); break;
    case Op::Bvs: branch(r.p & flag::V); break;
    case Op::Bcc: branch(!(r.p & flag::C)); break;
    case Op::Bcs: branch(r.p & flag::C); break;
    case Op::Bne: branch(!(r.p & flag::Z)); break;
    case Op::Beq: branch(r.p & flag::Z); break;
    case Op::Jmp: r.pc = address; break;
    case Op::Jsr: {
        const auto last = static_cast<std::uint16_t>(r.pc - 1);
        Push(static_cast<std::uint8_t>(last >> 8));
        Push(static_cast<std::uint8_t>(last));
        r.pc = address;
        break;
    }
    case Op::Rts: r.pc = static_cast<std::uint16_t>(PullWord() + 1); break;
    case Op::Rti:
        r.p = static_cast<std::uint8_t>((Pull() | flag::U) & ~flag::B);
        r.pc = PullWord();
        break;
    case Op::Brk:
        // The byte after BRK is skipped: RTI returns past it.
        ++r.pc;
        Interrupt(0xFFFE, true);
        break;
    case Op::Pha: Push(r.a); break;
    case Op::Php: Push(r.p | flag::B | flag::U); break;
    case Op::Pla: r.a = Pull(); SetNz(r.a); break;
    case Op::Plp: r.p = static_cast<std::uint8_t>((Pull() | flag::U) & ~flag::B); break;
    }
    cycles_ = start + static_cast<std::uint64_t>(cycles);
    return cycles;
}

}  // namespace zelto::test
