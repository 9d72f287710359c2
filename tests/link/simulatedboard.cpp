#include "simulatedboard.h"

#include "papertapeformat.h"

namespace zelto::test {

using link::Micros;

namespace {

constexpr int HostFrameBits = 11;
constexpr double EchoBits = 9.5;
constexpr double GetchBits = 10.4;
constexpr double MonitorWorkUs = 204.0;
constexpr double BoardFrameBits = 11.0;  // one bit of delay, then 10 bits
constexpr double LateToleranceBits = 0.3;
const std::string Nuls(6, '\0');

int Nibble(char c)
{
    // The monitor's loose digit test: ':' to '?' count as A to F, '@' as 9.
    if (c >= '0' && c <= '?')
        return c <= '9' ? c - '0' : c - ':' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c == '@')
        return 9;
    return -1;
}

std::string Hex2(std::uint8_t byte)
{
    char digits[2];
    PutHex2(digits, byte);
    return {digits[0], digits[1]};
}

}  // namespace

SimulatedBoard::SimulatedBoard(int baud) : bitUs_(1e6 / baud) {}

void SimulatedBoard::WaitUntil(Micros time)
{
    if (time > now_)
        now_ = time;
}

std::optional<std::uint8_t> SimulatedBoard::Read(Micros deadline)
{
    if (toHost_.empty() || toHost_.begin()->first > deadline) {
        WaitUntil(deadline);
        return std::nullopt;
    }
    const auto next = toHost_.begin();
    WaitUntil(next->first);
    const std::uint8_t byte = next->second;
    toHost_.erase(next);
    return byte;
}

void SimulatedBoard::Write(std::uint8_t byte)
{
    const int index = written_++;
    if (lostAt && index >= *lostAt)
        throw link::LinkFailure("the port went away");
    const Micros start = std::max(now_, hostLineFree_);
    hostLineFree_ = start + Micros{static_cast<Micros::rep>(HostFrameBits * bitUs_)};
    if (silent)
        return;
    std::uint8_t onLine = byte;
    if (const auto flip = noise.find(index); flip != noise.end())
        onLine ^= flip->second;
    const Micros echoAt = start + Micros{static_cast<Micros::rep>(EchoBits * bitUs_)};
    if (start < printingUntil_ && start + Micros{static_cast<Micros::rep>(10 * bitUs_)} > printFrom_) {
        violations.push_back("character " + std::to_string(index) + " sent while the board printed");
        toHost_.emplace(echoAt, 0x00);
        return;
    }
    toHost_.emplace(echoAt, onLine);
    std::uint8_t read = onLine;
    if (const auto misread = misreads.find(index); misread != misreads.end())
        read ^= misread->second;
    const Micros late = cpuReady_ - start;
    if (late > Micros{static_cast<Micros::rep>(LateToleranceBits * bitUs_)}) {
        violations.push_back("character " + std::to_string(index) + " came " + std::to_string(late.count()) +
                             " us before the board polled");
        read ^= 0x40;
    }
    Take(static_cast<std::uint8_t>(read & 0x7F),
         std::max(start, cpuReady_) + Micros{static_cast<Micros::rep>(GetchBits * bitUs_)});
}

void SimulatedBoard::Take(std::uint8_t c, Micros getchReturn)
{
    received += static_cast<char>(c);
    cpuReady_ = getchReturn + Micros{static_cast<Micros::rep>(MonitorWorkUs)};
    printFrom_ = cpuReady_;
    switch (mode_) {
    case Mode::Unmeasured:
        mode_ = Mode::Command;
        Print("\r\n" + Nuls + "KIM\r\n" + Nuls);
        PrintCell();
        break;
    case Mode::Command:
        TakeCommand(c);
        break;
    case Mode::Load:
        TakeTapeCharacter(c);
        break;
    case Mode::Running:
        break;
    }
}

void SimulatedBoard::Print(const std::string& text)
{
    Micros at = std::max(printFrom_, printingUntil_);
    for (const char c : text) {
        const Micros frame = Micros{static_cast<Micros::rep>(BoardFrameBits * bitUs_)};
        toHost_.emplace(at + frame, static_cast<std::uint8_t>(c));
        at += frame;
    }
    printingUntil_ = at;
    cpuReady_ = std::max(cpuReady_, at);
}

void SimulatedBoard::PrintCell()
{
    Print("\r\n" + Nuls + Hex4Text(open_) + " " + Hex2(memory[open_]) + " ");
}

void SimulatedBoard::TakeCommand(std::uint8_t c)
{
    const int nibble = Nibble(static_cast<char>(c));
    if (nibble >= 0) {
        input_ = static_cast<std::uint16_t>(input_ << 4 | nibble);
        return;
    }
    switch (c) {
    case 0x7F:
        Print("\r\n" + Nuls + "KIM\r\n" + Nuls);
        PrintCell();
        break;
    case ' ':
        open_ = input_;
        PrintCell();
        break;
    case '.':
        Store(open_, static_cast<std::uint8_t>(input_ & 0xFF));
        ++open_;
        PrintCell();
        break;
    case '\r':
        ++open_;
        PrintCell();
        break;
    case '\n':
        --open_;
        PrintCell();
        break;
    case 'G':
        startedAt = open_;
        mode_ = Mode::Running;
        break;
    case 'L':
        ++loadsStarted;
        mode_ = Mode::Load;
        record_.reset();
        break;
    case 'Q':
        Dump();
        break;
    default:
        break;
    }
}

void SimulatedBoard::TakeTapeCharacter(std::uint8_t c)
{
    if (!record_) {
        if (c == ';')
            record_ = std::string();
        return;
    }
    std::string& digits = *record_;
    digits += static_cast<char>(c);
    const auto byteAt = [&](std::size_t i) {
        const int high = Nibble(digits[i]);
        const int low = Nibble(digits[i + 1]);
        return static_cast<std::uint8_t>((high < 0 ? 0 : high) << 4 | (low < 0 ? 0 : low));
    };
    if (digits.size() == 2)
        recordCount_ = byteAt(0);
    if (digits.size() == 6)
        recordAddress_ = static_cast<std::uint16_t>(byteAt(2) << 8 | byteAt(4));
    const std::size_t dataEnd = 6 + 2 * static_cast<std::size_t>(recordCount_);
    if (recordCount_ > 0 && digits.size() > 6 && digits.size() <= dataEnd && digits.size() % 2 == 0)
        Store(static_cast<std::uint16_t>(recordAddress_ + (digits.size() - 8) / 2), byteAt(digits.size() - 2));
    if (digits.size() < dataEnd + 4)
        return;
    int sum = 0;
    for (std::size_t i = 0; i < dataEnd; i += 2)
        sum += byteAt(i);
    const int checksum = byteAt(dataEnd) << 8 | byteAt(dataEnd + 2);
    record_.reset();
    if ((sum & 0xFFFF) != checksum) {
        ++errs;
        mode_ = Mode::Command;
        Print("\x13 ERR\x13 KIM\r\n" + Nuls);
        PrintCell();
    } else if (recordCount_ == 0) {
        mode_ = Mode::Command;
        open_ = recordAddress_;
        Print("\x13 KIM\r\n" + Nuls);
        PrintCell();
    }
}

void SimulatedBoard::Store(std::uint16_t address, std::uint8_t byte)
{
    if (!readOnly.count(address))
        memory[address] = byte;
}

void SimulatedBoard::Dump()
{
    const std::uint16_t end = static_cast<std::uint16_t>(memory[0x17F8] << 8 | memory[0x17F7]);
    int records = 0;
    std::string text;
    while (open_ < end) {
        if (++records > 3000) {
            violations.push_back("the dump ran through all of memory");
            break;
        }
        int sum = 24 + (open_ >> 8) + (open_ & 0xFF);
        text += "\r\n" + Nuls + ";18" + Hex4Text(open_);
        for (int i = 0; i < 24; ++i, ++open_) {
            sum += memory[open_];
            text += Hex2(memory[open_]);
        }
        text += Hex4Text(sum & 0xFFFF);
    }
    text += "\r\n" + Nuls + ";00" + Hex4Text(records) + Hex4Text((records >> 8) + (records & 0xFF));
    open_ = static_cast<std::uint16_t>(records);
    Print(text);
}

}  // namespace zelto::test
