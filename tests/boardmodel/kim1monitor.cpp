#include "kim1monitor.h"

#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"
#include "kim1timing.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zelto::test {

namespace {

constexpr std::uint8_t Xoff = 0x13;
constexpr std::uint8_t Del = 0x7F;

// CR LF and the six NULs that gave a teletype's carriage time to return.
const std::string NewLine = std::string("\r\n") + std::string(6, '\0');

// The monitor's loose test: '0' to '?' and '@' to 'F' are digits, so that
// ':' to '?' count as A to F and '@' as 9.
bool IsMonitorDigit(std::uint8_t value)
{
    return value >= '0' && value <= 'F';
}

std::uint8_t MonitorDigitValue(std::uint8_t value)
{
    return static_cast<std::uint8_t>((value >= '@' ? value + 9 : value) & 0x0F);
}

void AppendHex2(std::string& text, std::uint8_t byte)
{
    char digits[2];
    PutHex2(digits, byte);
    text.append(digits, 2);
}

void AppendHex4(std::string& text, std::uint16_t word)
{
    text += Hex4Text(word);
}

// The bits, below the given count, that flips names for the index-th character.
unsigned FlipMask(const std::vector<Kim1BoardOptions::Flip>& flips, std::size_t index, int bits)
{
    unsigned mask = 0;
    for (const Kim1BoardOptions::Flip& flip : flips) {
        if (flip.character == index && flip.bit >= 0 && flip.bit < bits)
            mask ^= 1u << flip.bit;
    }
    return mask;
}

std::uint8_t High(std::uint16_t word)
{
    return static_cast<std::uint8_t>(word >> 8);
}

std::uint8_t Low(std::uint16_t word)
{
    return static_cast<std::uint8_t>(word);
}

// The monitor's cells and entry points, from its listing.
namespace cell {
constexpr std::uint16_t Pcl = 0xEF, Pch = 0xF0, Preg = 0xF1, Spuser = 0xF2, Acc = 0xF3, Yreg = 0xF4, Xreg = 0xF5;
constexpr std::uint16_t Inl = 0xF8, Inh = 0xF9, Pointl = 0xFA, Pointh = 0xFB, Tmpx = 0xFD, Char = 0xFE;
constexpr std::uint16_t Cntl30 = 0x17F2, Cnth30 = 0x17F3, Nmiv = 0x17FA, Irqv = 0x17FE;
}  // namespace cell
namespace entry {
constexpr std::uint16_t Save = 0x1C00, Nmit = 0x1C1C, Irqt = 0x1C1F, Reset = 0x1C22, Start = 0x1C4F;
constexpr std::uint16_t Crlf = 0x1E2F, Prtbyt = 0x1E3B, Getch = 0x1E5A, Outsp = 0x1E9E, Outch = 0x1EA0;
}  // namespace entry

// The monitor's DELAY counts TIMH below 0 and leaves it in Y: GETCH and
// OUTCH do not keep Y.
constexpr std::uint8_t DelayLeavesY = 0xFF;
// From GETCH's entry to its first look at the line: STX, LDX, LDA.
constexpr double GetchEntryUs = 7;
// The CPU runs no instruction that would end past what is known of the line.
constexpr double LongestInstructionUs = 7;
// While a program runs, what it prints is known only as far as it has run:
// the board is brought on at least this often.
constexpr double ProgramSliceUs = 500;

}  // namespace

Kim1Monitor::Kim1Monitor(Kim1BoardOptions options)
{
    // The reset's own: the user's stack pointer at the top.
    memory_[cell::Spuser] = 0xFF;
    SetOptions(std::move(options));
}

void Kim1Monitor::SetOptions(Kim1BoardOptions options)
{
    options_ = std::move(options);
    if (!options_.chatter || mode_ != Mode::AwaitingFirst)
        return;
    mode_ = Mode::Chattering;
    bitUs_ = 1e6 / 9600;
    nextChatterUs_ = nowUs_;
}

void Kim1Monitor::Chatter(double knownUs)
{
    for (; nextChatterUs_ <= knownUs; nextChatterUs_ += options_.chatter->periodUs)
        Print(options_.chatter->text, nextChatterUs_);
    Wake(nextChatterUs_);
}

std::optional<double> Kim1Monitor::BoardBitUs() const
{
    if (mode_ == Mode::AwaitingFirst)
        return std::nullopt;
    return bitUs_;
}

double Kim1Monitor::Receive(double startUs, std::uint8_t byte)
{
    startUs = std::max({startUs, input_.EndUs(), nowUs_});
    std::optional<bool> parityBit;
    const bool oddOnes = std::popcount(static_cast<unsigned>(byte & ((1u << framing_.dataBits) - 1))) % 2 != 0;
    if (framing_.parity == Parity::Even)
        parityBit = oddOnes;
    else if (framing_.parity == Parity::Odd)
        parityBit = !oddOnes;
    else if (framing_.parity != Parity::None)
        parityBit = framing_.parity == Parity::Mark;
    LineFrame frame = MakeFrame(startUs, framing_.BitUs(), byte, framing_.dataBits, parityBit, framing_.stopBits);
    const std::size_t index = received_.size();
    // Noise may hit the data and parity bits, after the start bit.
    const unsigned noise = FlipMask(options_.flips, index, frame.bits - framing_.stopBits - 1);
    frame.levels = static_cast<std::uint16_t>(frame.levels ^ (noise << 1));
    const auto misread = static_cast<std::uint8_t>(FlipMask(options_.misreads, index, 7));
    input_.Add(frame);
    const auto onLine = static_cast<std::uint8_t>((frame.levels >> 1) & ((1u << framing_.dataBits) - 1));
    received_.push_back({startUs, frame.EndUs(), onLine, misread, 0, false});
    return frame.EndUs();
}

void Kim1Monitor::AdvanceTo(double nowUs)
{
    nowUs_ = std::max(nowUs_, nowUs);
    // The line is known up to here: a character sent later starts later.
    const double knownUs = std::max(nowUs_, input_.EndUs());
    wakeUs_.reset();
    if (options_.silent) {
        Settle(knownUs);
        return;
    }
    while (StepCpu(knownUs)) {
    }
    DecodeHostLine(knownUs);
    Settle(cpuSeenUs_);
}

std::vector<LineByte> Kim1Monitor::TakeLineOutput()
{
    std::vector<LineByte> taken;
    taken.swap(lineOutput_);
    return taken;
}

void Kim1Monitor::Wake(double us)
{
    wakeUs_ = wakeUs_ ? std::min(*wakeUs_, us) : us;
}

bool Kim1Monitor::StepCpu(double knownUs)
{
    if (mode_ == Mode::Running)
        return RunProgram(knownUs);
    if (mode_ == Mode::Chattering)
        Chatter(knownUs);
    if (mode_ == Mode::Stopped || mode_ == Mode::Chattering) {
        cpuSeenUs_ = knownUs;
        return false;
    }
    if (mode_ == Mode::Dumping) {
        // Printing reads nothing; the dump is made a record at a time, as
        // far as the host's side has to be decoded.
        cpuSeenUs_ = readyUs_;
        if (readyUs_ > knownUs) {
            Wake(readyUs_);
            return false;
        }
        DumpNextRecord();
        return true;
    }
    const std::optional<double> edgeUs = CatchEdge(readyUs_);
    if (!edgeUs) {
        cpuSeenUs_ = std::max(readyUs_, knownUs);
        return false;
    }
    cpuSeenUs_ = *edgeUs;
    if (mode_ == Mode::AwaitingFirst) {
        Measure(*edgeUs);
        return true;
    }
    const double firstSampleUs = *edgeUs + 1.5 * bitUs_;
    const double lastSampleUs = firstSampleUs + 7 * bitUs_;
    if (lastSampleUs >= knownUs) {
        Wake(lastSampleUs);
        return false;
    }
    // GETCH shifts all 8 bits into CHAR and clears the 8th in what it
    // returns.
    std::uint8_t character = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (input_.Level(firstSampleUs + bit * bitUs_))
            character = static_cast<std::uint8_t>(character | (1u << bit));
    }
    std::uint8_t value = character & 0x7F;
    // A misread the board was told to make, of a character read from its
    // own start bit the first time.
    const std::size_t index = *input_.FrameAt(*edgeUs);
    if (SlotAt(input_.Frames()[index], *edgeUs) == 0 && received_[index].reads == 0) {
        character = static_cast<std::uint8_t>(character ^ received_[index].misread);
        value = character & 0x7F;
    }
    RecordRead(*edgeUs, value, false);
    const double returnUs = *edgeUs + 10 * bitUs_ + kim1::GetchTailUs;
    returnedUs_ = returnUs;
    if (mode_ == Mode::Command) {
        Command(value, returnUs);
    } else if (mode_ == Mode::ProgramRead) {
        // GETCH's result: CHAR as read, A with bit 7 cleared, X kept, Y
        // as the monitor's delay leaves it.
        Store(cell::Char, character);
        cpu_.Registers().a = value;
        cpu_.Registers().y = DelayLeavesY;
        cpu_.Registers().p = static_cast<std::uint8_t>((cpu_.Registers().p & ~(flag::N | flag::Z)) | (value == 0 ? flag::Z : 0));
        ReturnFromRoutine(returnUs);
    } else {
        Load(value, returnUs);
    }
    return true;
}

std::optional<double> Kim1Monitor::CatchEdge(double fromUs) const
{
    double us = fromUs;
    for (;;) {
        const std::optional<double> low = input_.NextLow(us);
        if (!low)
            return std::nullopt;
        const double polls = std::ceil((*low - fromUs) / kim1::PollLoopUs);
        const double pollUs = std::max(*low, fromUs + polls * kim1::PollLoopUs);
        if (!input_.Level(pollUs))
            return pollUs;
        us = pollUs;  // the low level passed between two polls
    }
}

void Kim1Monitor::RecordRead(double edgeUs, std::uint8_t value, bool measured)
{
    const std::size_t index = *input_.FrameAt(edgeUs);
    Received& character = received_[index];
    const bool ownStartBit = SlotAt(input_.Frames()[index], edgeUs) == 0;
    const bool right =
        ownStartBit && (measured ? (character.byte & 1) != 0 : value == ((character.byte ^ character.misread) & 0x7F));
    if (character.reads++ == 0)
        character.right = right;
    reads_.push_back({edgeUs, value, index, right});
}

void Kim1Monitor::Measure(double edgeUs)
{
    const double lowUs = input_.NextHigh(edgeUs) - edgeUs;
    bitUs_ = kim1::MeasuredBitUs(lowUs);
    // Kept where the monitor's delay, and a program that times its own
    // bits, find it.
    const std::uint16_t count = kim1::MeasuredCount(lowUs);
    Store(cell::Cntl30, static_cast<std::uint8_t>(count & 0xFF));
    Store(cell::Cnth30, static_cast<std::uint8_t>(count >> 8));
    RecordRead(edgeUs, received_[*input_.FrameAt(edgeUs)].byte & 0x7F, true);
    // The first character only sets the bit time; the rest of it passes.
    mode_ = Mode::Command;
    bus_.InitPorts();
    const double returnUs = edgeUs + 10 * bitUs_ + kim1::GetchTailUs;
    returnedUs_ = returnUs;
    Event(MonitorEvent::Kind::Prompt, returnUs, openCell_);
    Print(NewLine + "KIM" + CellDisplay(), returnUs + kim1::CommandUs);
}

void Kim1Monitor::Command(std::uint8_t value, double returnUs)
{
    const double busyUs = returnUs + kim1::CommandUs;
    if (IsMonitorDigit(value)) {
        input16_ = static_cast<std::uint16_t>(input16_ << 4 | MonitorDigitValue(value));
        readyUs_ = busyUs;
        return;
    }
    switch (value) {
    case ' ':
        openCell_ = input16_;
        Print(CellDisplay(), busyUs);
        break;
    case '.':
        Store(openCell_, Low(input16_));
        ++openCell_;
        Print(CellDisplay(), busyUs);
        break;
    case '\r':
        ++openCell_;
        Print(CellDisplay(), busyUs);
        break;
    case '\n':
        --openCell_;
        Print(CellDisplay(), busyUs);
        break;
    case 'G':
        startedAt_ = openCell_;
        Event(MonitorEvent::Kind::Go, returnUs, openCell_);
        Go(busyUs);
        break;
    case 'L':
        Event(MonitorEvent::Kind::Load, returnUs, openCell_);
        mode_ = Mode::Loading;
        field_ = Field::Seek;
        readyUs_ = busyUs;
        break;
    case 'Q':
        mode_ = Mode::Dumping;
        dumpRecords_ = 0;
        readyUs_ = busyUs;
        break;
    case Del:
        Event(MonitorEvent::Kind::Prompt, returnUs, openCell_);
        Print(NewLine + "KIM" + CellDisplay(), busyUs);
        break;
    default:
        readyUs_ = busyUs;
        break;
    }
}

void Kim1Monitor::Load(std::uint8_t value, double returnUs)
{
    if (field_ == Field::Seek) {
        if (value == ';') {
            field_ = Field::Count;
            secondDigit_ = false;
            sum_ = 0;
            readyUs_ = returnUs + kim1::LoadSemicolonUs;
        } else {
            readyUs_ = returnUs + kim1::LoadSkipUs;
        }
        return;
    }
    // A character that is no digit still takes its place but shifts nothing.
    const bool digit = IsMonitorDigit(value);
    if (digit)
        input16_ = static_cast<std::uint16_t>(input16_ << 4 | MonitorDigitValue(value));
    if (!secondDigit_) {
        secondDigit_ = true;
        readyUs_ = returnUs + kim1::LoadFirstDigitUs;
        return;
    }
    secondDigit_ = false;
    const std::uint8_t byte = Low(input16_);
    switch (field_) {
    case Field::Count:
        count_ = byte;
        endRecord_ = byte == 0;
        sum_ = static_cast<std::uint16_t>(sum_ + byte);
        field_ = Field::AddressHigh;
        readyUs_ = returnUs + kim1::LoadHeaderDigitUs;
        break;
    case Field::AddressHigh:
        addressHigh_ = byte;
        sum_ = static_cast<std::uint16_t>(sum_ + byte);
        field_ = Field::AddressLow;
        readyUs_ = returnUs + kim1::LoadHeaderDigitUs;
        break;
    case Field::AddressLow:
        openCell_ = static_cast<std::uint16_t>(addressHigh_ << 8 | byte);
        sum_ = static_cast<std::uint16_t>(sum_ + byte);
        field_ = endRecord_ ? Field::ChecksumHigh : Field::Data;
        readyUs_ = returnUs + kim1::LoadHeaderDigitUs;
        break;
    case Field::Data:
        // Stored at once, before the checksum; a non-digit leaves the index
        // register at $FF.
        Store(static_cast<std::uint16_t>(openCell_ + (digit ? 0 : 0xFF)), byte);
        ++openCell_;
        sum_ = static_cast<std::uint16_t>(sum_ + byte);
        if (--count_ == 0)
            field_ = Field::ChecksumHigh;
        readyUs_ = returnUs + kim1::LoadDataDigitUs;
        break;
    case Field::ChecksumHigh:
        checksumHigh_ = byte;
        field_ = Field::ChecksumLow;
        readyUs_ = returnUs + kim1::LoadChecksumDigitUs;
        break;
    case Field::ChecksumLow:
        if (static_cast<std::uint16_t>(checksumHigh_ << 8 | byte) != sum_) {
            ++errCount_;
            mode_ = Mode::Command;
            Event(MonitorEvent::Kind::Err, returnUs, openCell_);
            Print(std::string{char(Xoff)} + " ERR" + char(Xoff) + " KIM" + CellDisplay(),
                  returnUs + kim1::LoadResultUs);
        } else if (endRecord_) {
            mode_ = Mode::Command;
            Event(MonitorEvent::Kind::LoadEnd, returnUs, openCell_);
            Print(std::string{char(Xoff)} + " KIM" + CellDisplay(), returnUs + kim1::LoadResultUs);
        } else {
            field_ = Field::Seek;
            readyUs_ = returnUs + kim1::LoadChecksumDigitUs;
        }
        break;
    case Field::Seek:
        break;
    }
}

void Kim1Monitor::Go(double startUs)
{
    // The monitor keeps its open cell and input buffer in its cells.
    Store(cell::Pointl, Low(openCell_));
    Store(cell::Pointh, High(openCell_));
    Store(cell::Inl, Low(input16_));
    Store(cell::Inh, High(input16_));
    // GOEXEC: the user's stack, the open cell and PREG pushed, the other
    // registers loaded, RTI.
    Cpu6502Registers& r = cpu_.Registers();
    const std::uint8_t stack = Fetch(cell::Spuser);
    Store(static_cast<std::uint16_t>(0x0100 | stack), High(openCell_));
    Store(static_cast<std::uint16_t>(0x0100 | static_cast<std::uint8_t>(stack - 1)), Low(openCell_));
    Store(static_cast<std::uint16_t>(0x0100 | static_cast<std::uint8_t>(stack - 2)), Fetch(cell::Preg));
    r.s = stack;
    r.pc = openCell_;
    r.p = static_cast<std::uint8_t>((Fetch(cell::Preg) | flag::U) & ~flag::B);
    r.a = Fetch(cell::Acc);
    r.x = Fetch(cell::Xreg);
    r.y = Fetch(cell::Yreg);
    bus_.Attach(cpu_, startUs - static_cast<double>(cpu_.Cycles()));
    mode_ = Mode::Running;
}

bool Kim1Monitor::RunProgram(double knownUs)
{
    while (bus_.NowUs() + LongestInstructionUs <= knownUs) {
        if (ServeRoutine())
            return true;
        cpu_.Step();
        if (cpu_.Stopped()) {
            mode_ = Mode::Stopped;
            return true;
        }
    }
    cpuSeenUs_ = bus_.NowUs();
    Wake(knownUs + ProgramSliceUs);
    return false;
}

bool Kim1Monitor::ServeRoutine()
{
    Cpu6502Registers& r = cpu_.Registers();
    const double nowUs = bus_.NowUs();
    switch (r.pc) {
    case entry::Outch:
        // OUTCH keeps X in TMPX and shifts CHAR out to 0; its delay leaves
        // Y as it does in GETCH.
        Print(std::string(1, static_cast<char>(r.a)), nowUs);
        Store(cell::Tmpx, r.x);
        Store(cell::Char, 0);
        r.y = DelayLeavesY;
        ReturnFromRoutine(readyUs_);
        return true;
    case entry::Outsp:
        Print(" ", nowUs);
        ReturnFromRoutine(readyUs_);
        return true;
    case entry::Prtbyt: {
        std::string digits;
        AppendHex2(digits, r.a);
        Print(digits, nowUs);
        ReturnFromRoutine(readyUs_);
        return true;
    }
    case entry::Crlf:
        Print(NewLine, nowUs);
        r.x = 0xFF;
        ReturnFromRoutine(readyUs_);
        return true;
    case entry::Getch:
        mode_ = Mode::ProgramRead;
        Store(cell::Tmpx, r.x);
        readyUs_ = nowUs + GetchEntryUs;
        return true;
    case entry::Nmit:
    case entry::Irqt: {
        // JMP (NMIV) or JMP (IRQV).
        const std::uint16_t vector = r.pc == entry::Nmit ? cell::Nmiv : cell::Irqv;
        r.pc = static_cast<std::uint16_t>(Fetch(vector) | Fetch(static_cast<std::uint16_t>(vector + 1)) << 8);
        cpu_.AddCycles(5);
        return true;
    }
    case entry::Save:
        SaveRegisters();
        Restart(bus_.NowUs());
        return true;
    case entry::Start:
        Restart(nowUs);
        return true;
    case entry::Reset:
        // The monitor measures its bit time again from the next character.
        mode_ = Mode::AwaitingFirst;
        readyUs_ = nowUs;
        return true;
    default:
        if (!Kim1Bus::Rom.Holds(r.pc))
            return false;
        mode_ = Mode::Stopped;
        return true;
    }
}

void Kim1Monitor::ReturnFromRoutine(double us)
{
    // RTS, at the moment the routine is done.
    Cpu6502Registers& r = cpu_.Registers();
    const std::uint8_t low = bus_.Read(static_cast<std::uint16_t>(0x0100 | ++r.s));
    const std::uint8_t high = bus_.Read(static_cast<std::uint16_t>(0x0100 | ++r.s));
    r.pc = static_cast<std::uint16_t>((low | high << 8) + 1);
    const double waitUs = std::ceil(us - bus_.NowUs());
    if (waitUs > 0)
        cpu_.AddCycles(static_cast<std::uint64_t>(waitUs));
    mode_ = Mode::Running;
}

void Kim1Monitor::SaveRegisters()
{
    // SAVE, reached through a vector: the interrupt's P and PC come off the
    // stack; the PC becomes the open cell.
    Cpu6502Registers& r = cpu_.Registers();
    auto pull = [&] { return bus_.Read(static_cast<std::uint16_t>(0x0100 | ++r.s)); };
    Store(cell::Acc, r.a);
    Store(cell::Preg, pull());
    const std::uint8_t pcl = pull();
    const std::uint8_t pch = pull();
    Store(cell::Pcl, pcl);
    Store(cell::Pointl, pcl);
    Store(cell::Pch, pch);
    Store(cell::Pointh, pch);
    Store(cell::Yreg, r.y);
    Store(cell::Xreg, r.x);
    Store(cell::Spuser, r.s);
    // SAVE's own code, to its JMP START.
    cpu_.AddCycles(40);
}

void Kim1Monitor::Restart(double us)
{
    // START takes the open cell and the input buffer from their cells.
    openCell_ = static_cast<std::uint16_t>(Fetch(cell::Pointh) << 8 | Fetch(cell::Pointl));
    input16_ = static_cast<std::uint16_t>(Fetch(cell::Inh) << 8 | Fetch(cell::Inl));
    bus_.InitPorts();
    mode_ = Mode::Command;
    Event(MonitorEvent::Kind::Prompt, us, openCell_);
    Print(NewLine + "KIM" + CellDisplay(), us);
}

void Kim1Monitor::DumpNextRecord()
{
    const auto endAddress = static_cast<std::uint16_t>(memory_[0x17F8] << 8 | memory_[0x17F7]);
    std::string text = NewLine + RecordMark;
    if (openCell_ >= endAddress) {
        AppendHex2(text, 0);
        AppendHex4(text, dumpRecords_);
        AppendHex4(text, static_cast<std::uint16_t>(High(dumpRecords_) + Low(dumpRecords_)));
        mode_ = Mode::Command;
        openCell_ = dumpRecords_;
        Event(MonitorEvent::Kind::DumpEnd, readyUs_, openCell_);
        Print(text, readyUs_);
        return;
    }
    // The monitor's records are the format's own.
    constexpr auto RecordBytes = static_cast<std::uint8_t>(BytesPerRecord);
    AppendHex2(text, RecordBytes);
    AppendHex4(text, openCell_);
    auto sum = static_cast<std::uint16_t>(RecordBytes + High(openCell_) + Low(openCell_));
    for (std::uint8_t i = 0; i < RecordBytes; ++i) {
        const std::uint8_t byte = Fetch(openCell_++);
        AppendHex2(text, byte);
        sum = static_cast<std::uint16_t>(sum + byte);
    }
    AppendHex4(text, sum);
    ++dumpRecords_;
    Print(text, readyUs_);
}

std::string Kim1Monitor::CellDisplay() const
{
    std::string text = NewLine;
    AppendHex4(text, openCell_);
    text += ' ';
    AppendHex2(text, Fetch(openCell_));
    text += ' ';
    return text;
}

void Kim1Monitor::Print(const std::string& text, double busyUntilUs)
{
    // OUTCH: one bit time of delay, then start bit, 8 data bits, stop bit.
    double us = busyUntilUs;
    for (const char c : text) {
        const double startUs = us + bitUs_;
        const auto byte = static_cast<std::uint8_t>(c);
        output_.Add(MakeFrame(startUs, bitUs_, byte, 8, std::nullopt, 1));
        printed_.push_back({startUs, byte});
        us = startUs + 10 * bitUs_;
    }
    // The CPU has not polled since its last read: a character that came
    // meanwhile is lost as much as one that came while it printed.
    prints_.emplace_back(std::min(returnedUs_, busyUntilUs), us);
    readyUs_ = us + kim1::PrintReturnUs;
}

bool Kim1Monitor::LostWhilePrinting(std::size_t character) const
{
    const Received& received = received_[character];
    return received.reads == 0 && std::any_of(prints_.begin(), prints_.end(), [&](const std::pair<double, double>& print) {
               return print.first <= received.startUs && received.endUs <= print.second;
           });
}

void Kim1Monitor::Event(MonitorEvent::Kind kind, double us, std::uint16_t address)
{
    events_.push_back({kind, us, address});
}

std::optional<double> Kim1Monitor::LineNextLow(double us) const
{
    const std::optional<double> in = input_.NextLow(us);
    const std::optional<double> out = output_.NextLow(us);
    if (in && out)
        return std::min(*in, *out);
    return in ? in : out;
}

double Kim1Monitor::LineNextHigh(double us) const
{
    for (;;) {
        const double in = input_.NextHigh(us);
        const double both = output_.NextHigh(in);
        if (both == in)
            return both;
        us = both;
    }
}

void Kim1Monitor::DecodeHostLine(double knownUs)
{
    // The host's UART on the AND of the echo and the board's output: it
    // takes the first low level for a start bit and samples mid-bit.
    const double bitUs = framing_.BitUs();
    const int parityBits = framing_.parity == Parity::None ? 0 : 1;
    // A program's output is known as far as it has run.
    if (mode_ == Mode::Running)
        knownUs = std::min(knownUs, bus_.NowUs());
    for (;;) {
        if (decodeAwaitsHigh_) {
            const double highUs = LineNextHigh(decodeFromUs_);
            if (highUs >= knownUs)
                return;
            decodeFromUs_ = highUs;
            decodeAwaitsHigh_ = false;
        }
        const std::optional<double> edgeUs = LineNextLow(decodeFromUs_);
        if (!edgeUs)
            return;
        if (*edgeUs >= knownUs) {
            Wake(*edgeUs);
            return;
        }
        const double stopSampleUs = *edgeUs + (1.5 + framing_.dataBits + parityBits) * bitUs;
        if (stopSampleUs >= knownUs) {
            Wake(stopSampleUs);
            return;
        }
        const double startSampleUs = *edgeUs + 0.5 * bitUs;
        if (LineLevel(startSampleUs)) {
            decodeFromUs_ = startSampleUs;  // too short for a start bit
            continue;
        }
        std::uint8_t byte = 0;
        for (int bit = 0; bit < framing_.dataBits; ++bit) {
            if (LineLevel(startSampleUs + (bit + 1) * bitUs))
                byte = static_cast<std::uint8_t>(byte | (1u << bit));
        }
        // A framing error comes through as NUL, as a Linux port reads it.
        const bool framed = LineLevel(stopSampleUs);
        lineOutput_.push_back({*edgeUs + framing_.FrameUs(), framed ? byte : std::uint8_t{0}});
        decodeFromUs_ = stopSampleUs;
        decodeAwaitsHigh_ = !framed;
    }
}

void Kim1Monitor::Settle(double doneUs)
{
    for (; settled_ < received_.size() && received_[settled_].endUs <= doneUs; ++settled_) {
        const Received& character = received_[settled_];
        if (character.reads == 0 && bus_.LookedAt(settled_))
            ++takenByProgram_;
        else if (character.reads != 1 || !character.right)
            misread_.push_back(settled_);
    }
}

}  // namespace zelto::test
