#include "monitorsession.h"

#include "papertapeformat.h"
#include "retries.h"

#include <algorithm>

namespace zelto::link {

namespace {

constexpr std::uint8_t Del = 0x7F;
// The prompt after a reset, a DEL or the end of a load, with its XOFFs.
constexpr int PromptChars = 48;
// Count 00, record count 0000, checksum 0001 instead of 0000.
constexpr const char* BadEndRecord = ";0000000001";
// ';' and the count: a count misread on the line would end the record
// early, and the characters after it would reach the command loop. Their
// echoes are in before the rest goes.
constexpr std::size_t RecordHeadChars = 3;
// The most characters a loader left in a record can still wait for: count,
// address, 255 data bytes and the checksum.
constexpr std::size_t LongestRecordRest = DataRecordLength(255) - 3;
// A record's tries on the schedule (the second with twice the spacing)
// before it goes at the echo's pace.
constexpr int ScheduledTries = 2;

bool IsHex(char c)
{
    return CheckHex(c);
}

std::uint8_t HexByte(char high, char low)
{
    std::uint8_t byte = 0;
    ParseHex2(high, low, byte);
    return byte;
}

std::string HexDigits(std::uint8_t byte)
{
    char digits[2];
    PutHex2(digits, byte);
    return {digits[0], digits[1]};
}

// The fields of a record's text that the link sent itself.
std::uint16_t RecordAddress(const std::string& text)
{
    return static_cast<std::uint16_t>(HexByte(text[3], text[4]) * 256 + HexByte(text[5], text[6]));
}

std::size_t RecordCount(const std::string& text)
{
    return HexByte(text[1], text[2]);
}

// A character as the messages name it.
std::string Shown(std::uint8_t c)
{
    switch (c) {
    case ' ': return "SPACE";
    case '\r': return "CR";
    case '\n': return "LF";
    case Del: return "DEL";
    default: break;
    }
    // Built piece by piece: GCC 12's -O3 for MinGW sees a false overlap in
    // a text added to a temporary.
    std::string shown;
    if (c > ' ' && c < Del) {
        shown += '\'';
        shown += static_cast<char>(c);
        shown += '\'';
        return shown;
    }
    shown += '$';
    shown += HexDigits(c);
    return shown;
}

// The monitor's loose test for a hex digit, on the 7 bits it reads: '0' to
// '?' and '@' to 'F'.
bool MonitorTakesAsDigit(std::uint8_t c)
{
    c &= 0x7F;
    return c >= '0' && c <= 'F';
}

}  // namespace

std::optional<Cell> CellAtEnd(const std::string& output)
{
    const std::size_t n = output.size();
    if (n < 9 || output[n - 1] != ' ' || output[n - 4] != ' ')
        return std::nullopt;
    const char before = output[n - 9];
    if (before != '\n' && before != '\0')
        return std::nullopt;
    for (const std::size_t i : {n - 8, n - 7, n - 6, n - 5, n - 3, n - 2}) {
        if (!IsHex(output[i]))
            return std::nullopt;
    }
    Cell cell;
    cell.address = static_cast<std::uint16_t>(HexByte(output[n - 8], output[n - 7]) * 256 +
                                              HexByte(output[n - 6], output[n - 5]));
    cell.data = HexByte(output[n - 3], output[n - 2]);
    return cell;
}

std::string NoAnswerMessage(const std::string& portName)
{
    return "no answer from the board on " + portName + ": reset it in TTY mode, then try again";
}

std::string SpeedMismatchMessage(const std::string& portName, int baud)
{
    return "the board on " + portName + " answers, but not as the KIM-1 monitor does at " + std::to_string(baud) +
           " baud: the speed may not match the board's; reset it in TTY mode, then try again";
}

MonitorSession::MonitorSession(SerialLine& line, const LinkTiming& timing, const std::string& portName)
    : line_(line), timing_(timing), portName_(portName), schedule_(timing, UsbFrame)
{
}

Micros MonitorSession::EchoDelay() const
{
    return std::max(Micros{0}, EchoRoundTrip() - FrameBits * timing_.bit);
}

bool MonitorSession::Scheduled() const
{
    return echoSamples_ >= ScheduleSamples && EchoDelay() > ScheduleBeyond;
}

Micros MonitorSession::AnswerWindow() const
{
    // An answer is held as long as an echo, with a frame to spare.
    return timing_.errWindow + (EchoDelay() > ScheduleBeyond ? EchoDelay() + UsbFrame : Micros{0});
}

void MonitorSession::Put(std::uint8_t c)
{
    line_.Write(c);
    schedule_.Sent(line_.Now());
}

void MonitorSession::Fail(const std::string& what) const
{
    throw LinkFailure(what);
}

void MonitorSession::FailWithTrouble(const std::string& what) const
{
    Fail(trouble_.empty() ? what : what + ": " + trouble_);
}

Micros MonitorSession::PrintDeadline(int characters) const
{
    return line_.Now() + characters * FrameBits * timing_.bit + timing_.echoTimeout;
}

std::optional<std::uint8_t> MonitorSession::Receive(Micros deadline)
{
    const std::optional<std::uint8_t> byte = line_.Read(deadline);
    if (byte)
        nextWrite_ = line_.Now() + timing_.gapAfterEcho;
    return byte;
}

MonitorSession::Echo MonitorSession::TypeChar(std::uint8_t c)
{
    line_.WaitUntil(nextWrite_);
    // Output that started meanwhile: the board is printing and would not
    // read what came now.
    if (const std::optional<std::uint8_t> early = Receive(line_.Now())) {
        output_ += static_cast<char>(*early);
        trouble_ = "the board printed " + Shown(*early) + " before " + Shown(c) + " went";
        return Echo::Interrupted;
    }
    Put(c);
    const Micros written = line_.Now();
    const std::optional<std::uint8_t> echo = Receive(line_.Now() + timing_.echoTimeout);
    if (!echo) {
        trouble_ = "the echo of " + Shown(c) + " was lost";
        return Echo::Missing;
    }
    if (*echo == c) {
        echoRoundTrip_ = std::min(echoRoundTrip_.value_or(Micros::max()), line_.Now() - written);
        ++echoSamples_;
        return Echo::Good;
    }
    output_ += static_cast<char>(*echo);
    trouble_ = Shown(c) + " came back as " + Shown(*echo);
    return Echo::Wrong;
}

bool MonitorSession::TypeText(const std::string& text)
{
    for (const char c : text) {
        if (TypeChar(static_cast<std::uint8_t>(c)) != Echo::Good)
            return false;
    }
    return true;
}

std::optional<Cell> MonitorSession::CollectUntilCell(Micros deadline)
{
    while (const std::optional<std::uint8_t> byte = Receive(deadline)) {
        output_ += static_cast<char>(*byte);
        if (const std::optional<Cell> cell = CellAtEnd(output_))
            return cell;
    }
    return std::nullopt;
}

void MonitorSession::CollectUntilQuiet()
{
    while (const std::optional<std::uint8_t> byte = Receive(line_.Now() + timing_.quiet))
        output_ += static_cast<char>(*byte);
}

Cell MonitorSession::Wake()
{
    // A board that was just reset or switched on may miss the first DEL.
    // Anything that came back but no prompt: the board talks at a speed
    // of its own.
    bool answered = false;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        output_.clear();
        if (attempt == 1) {
            // A loader left open skips DEL: end it with a bad end record.
            TypeText(BadEndRecord);
            CollectUntilQuiet();
            answered = answered || !output_.empty();
            output_.clear();
        }
        const Echo echo = TypeChar(Del);
        if (echo == Echo::Good) {
            const std::optional<Cell> cell = CollectUntilCell(PrintDeadline(PromptChars));
            if (cell && output_.find("KIM") != std::string::npos) {
                trouble_.clear();
                return *cell;
            }
        }
        CollectUntilQuiet();
        answered = answered || !output_.empty() || echo == Echo::Wrong;
    }
    Fail(answered ? SpeedMismatchMessage(portName_, timing_.baud) : NoAnswerMessage(portName_));
}

Cell MonitorSession::OpenCell(std::uint16_t address)
{
    const std::string command = Hex4Text(address) + " ";
    for (int attempt = 0; attempt < Tries; ++attempt) {
        output_.clear();
        if (TypeText(command)) {
            const std::optional<Cell> cell = CollectUntilCell(PrintDeadline(CellDisplayChars));
            if (cell && cell->address == address)
                return *cell;
            trouble_ = "it showed no cell $" + Hex4Text(address);
        }
        CollectUntilQuiet();
    }
    FailWithTrouble("the board on " + portName_ + " does not open cell $" + Hex4Text(address));
}

std::vector<std::uint8_t> MonitorSession::ShowCells(std::uint16_t address, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count);
    std::optional<Cell> cell = OpenCell(address);
    while (bytes.size() < count) {
        const auto expected = static_cast<std::uint16_t>(address + bytes.size());
        if (!cell || cell->address != expected) {
            CollectUntilQuiet();
            cell = OpenCell(expected);
        }
        bytes.push_back(cell->data);
        if (bytes.size() == count)
            break;
        output_.clear();
        cell = TypeChar('\r') == Echo::Good ? CollectUntilCell(PrintDeadline(CellDisplayChars)) : std::nullopt;
    }
    return bytes;
}

std::vector<std::uint8_t> MonitorSession::ReadCells(std::uint16_t address, std::size_t count)
{
    // A bit flipped on the line back changes a digit of the display and
    // nothing tells: the cells count only when two readings agree.
    std::vector<std::uint8_t> earlier = ShowCells(address, count);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        std::vector<std::uint8_t> again = ShowCells(address, count);
        if (again == earlier)
            return again;
        const auto differs = static_cast<std::size_t>(
            std::mismatch(again.begin(), again.end(), earlier.begin()).first - again.begin());
        trouble_ = "it showed $" + HexDigits(earlier[differs]) + ", then $" + HexDigits(again[differs]) + " at $" +
                   Hex4Text(static_cast<std::uint16_t>(address + differs));
        earlier = std::move(again);
    }
    FailWithTrouble("no two readings of the board's cells from $" + Hex4Text(address) + " agreed in " + TriesWord() +
                    " tries");
}

void MonitorSession::StoreCells(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        OpenCell(address);
        bool typed = true;
        for (std::size_t i = 0; i < bytes.size() && typed; ++i) {
            output_.clear();
            const auto next = static_cast<std::uint16_t>(address + i + 1);
            typed = TypeText(HexDigits(bytes[i]) + ".");
            const std::optional<Cell> cell = typed ? CollectUntilCell(PrintDeadline(CellDisplayChars)) : std::nullopt;
            typed = cell && cell->address == next;
        }
        if (!typed)
            CollectUntilQuiet();
        if (typed && ReadCells(address, bytes.size()) == bytes)
            return;
    }
    FailWithTrouble("the board on " + portName_ + " does not store at $" + Hex4Text(address));
}

void MonitorSession::StartLoad()
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        output_.clear();
        if (TypeChar('L') == Echo::Good) {
            // The monitor's way into the loader takes longer than a digit.
            nextWrite_ += timing_.gapAfterEcho;
            if (TypeChar('\r') == Echo::Good && !Receive(line_.Now() + AnswerWindow()))
                return;
        }
        CollectUntilQuiet();
    }
    FailWithTrouble("the board on " + portName_ + " does not start its loader");
}

std::size_t MonitorSession::SendOnSchedule(const std::string& text, int spacings, Echo& result)
{
    std::size_t sent = 0;
    std::size_t echoed = 0;
    // The next echo, checked against what it echoes; false when none came
    // by the deadline.
    const auto takeEcho = [&](Micros deadline) {
        const std::optional<std::uint8_t> byte = Receive(deadline);
        if (!byte)
            return false;
        const auto sentChar = static_cast<std::uint8_t>(text[echoed]);
        if (*byte != sentChar) {
            result = Echo::Wrong;
            output_ += static_cast<char>(*byte);
            trouble_ = Shown(sentChar) + " came back as " + Shown(*byte);
            NoteStray(text, echoed, *byte);
        }
        ++echoed;
        return true;
    };
    const auto takeEchoesUntil = [&](Micros deadline) {
        while (echoed < sent && result == Echo::Good && takeEcho(deadline)) {
        }
    };
    // The first waits as after an echo too: the loader's start, or the
    // answer window of the record before.
    line_.WaitUntil(nextWrite_);
    while (sent < text.size() && result == Echo::Good) {
        if (sent == RecordHeadChars) {
            takeEchoesUntil(line_.Now() + timing_.echoTimeout);
            if (echoed < sent)
                break;
        }
        // What has come; a wait for more would overshoot the schedule.
        takeEchoesUntil(line_.Now());
        if (result != Echo::Good)
            break;
        line_.WaitUntil(schedule_.Next() + (spacings - 1) * schedule_.Spacing());
        Put(static_cast<std::uint8_t>(text[sent++]));
    }
    takeEchoesUntil(line_.Now() + timing_.echoTimeout);
    if (echoed < sent && result == Echo::Good) {
        result = Echo::Missing;
        trouble_ = "the echo of " + Shown(static_cast<std::uint8_t>(text[echoed])) + " was lost (character " +
                   std::to_string(echoed + 1) + " of the record)";
    }
    return sent;
}

RecordAnswer MonitorSession::SendRecord(const std::string& text, int earlierTries)
{
    output_.clear();
    strays_.clear();
    bool echoDiffered = false;
    std::size_t at = 0;
    if (Scheduled() && earlierTries < ScheduledTries) {
        Echo echo = Echo::Good;
        at = SendOnSchedule(text, 1 + earlierTries, echo);
        if (echo == Echo::Missing) {
            // As for a character lost at the echo's pace: back to the prompt.
            const std::string lost = trouble_;
            EndLoad();
            trouble_ = lost;
            return RecordAnswer::Refused;
        }
        if (echo == Echo::Wrong) {
            // Listen before going on: the loader may have left and printed.
            echoDiffered = true;
            CollectUntilQuiet();
            if (CellAtEnd(output_)) {
                trouble_ += ", and it answered ERR";
                return RecordAnswer::Refused;
            }
        }
    }
    for (; at < text.size(); ++at) {
        const auto c = static_cast<std::uint8_t>(text[at]);
        const Echo echo = TypeChar(c);
        if (echo == Echo::Good)
            continue;
        if (echo == Echo::Wrong) {
            // Noise on the line, or the loader left early and prints: stop
            // and listen before going on.
            echoDiffered = true;
            NoteStray(text, at, static_cast<std::uint8_t>(output_.back()));
            CollectUntilQuiet();
            if (!CellAtEnd(output_))
                continue;
            trouble_ += ", and it answered ERR";
            return RecordAnswer::Refused;
        }
        // A character lost, or the board printing: the loader may still
        // wait in the record. Back to the prompt, as after an ERR.
        const std::string lost = trouble_ + " (character " + std::to_string(at + 1) + " of the record)";
        EndLoad();
        trouble_ = lost;
        return RecordAnswer::Lost;
    }
    if (Receive(line_.Now() + AnswerWindow())) {
        CollectUntilQuiet();
        if (!echoDiffered) {
            // Every echo right: the board misread a character unseen, and
            // any second data digit may have been it.
            strays_.push_back({static_cast<std::uint16_t>(RecordAddress(text) + 0xFF), RecordCount(text)});
        }
        trouble_ = echoDiffered ? trouble_ + ", then it answered ERR" : "it answered ERR";
        return RecordAnswer::Refused;
    }
    return echoDiffered ? RecordAnswer::Suspect : RecordAnswer::Taken;
}

void MonitorSession::NoteStray(const std::string& text, std::size_t at, std::uint8_t echo)
{
    trouble_ += " (character " + std::to_string(at + 1) + " of the record)";
    // ';', count, address: then two digits a data byte up to the checksum.
    constexpr std::size_t FirstData = 7;
    const std::size_t checksum = text.size() - 4;
    if (at < FirstData || at >= checksum || (at - FirstData) % 2 == 0 || MonitorTakesAsDigit(echo))
        return;
    // The board got what came back: a second data digit that is none
    // leaves the loader's index at $FF, and it stores the byte there.
    strays_.push_back({static_cast<std::uint16_t>(RecordAddress(text) + (at - FirstData) / 2 + 0xFF), 1});
}

void MonitorSession::EndLoad()
{
    CollectUntilQuiet();
    // Digits, which no field takes for anything else, until the record in
    // progress is complete and the loader answers; a loader that looks for
    // the next record skips them.
    // Echoes that stay away in a row: nothing reaches the board any more.
    int missing = 0;
    for (std::size_t i = 0; i < LongestRecordRest && !CellAtEnd(output_) && missing < Tries; ++i) {
        const Echo echo = TypeChar('0');
        missing = echo == Echo::Missing ? missing + 1 : 0;
        if (echo != Echo::Good) {
            CollectUntilQuiet();
        } else if (const std::optional<std::uint8_t> answer = Receive(line_.Now() + AnswerWindow())) {
            // The digit completed the record: its ERR, not to be talked over.
            output_ += static_cast<char>(*answer);
            CollectUntilQuiet();
        }
    }
    if (!CellAtEnd(output_))
        LeaveLoad();
}

RecordAnswer MonitorSession::SendEndRecord(const std::string& text, std::uint16_t recordCount)
{
    output_.clear();
    if (TypeText(text)) {
        const std::optional<Cell> cell = CollectUntilCell(PrintDeadline(PromptChars));
        if (cell && cell->address == recordCount && output_.find("KIM") != std::string::npos &&
            output_.find("ERR") == std::string::npos)
            return RecordAnswer::Taken;
        trouble_ = "it did not answer KIM";
    }
    CollectUntilQuiet();
    if (!CellAtEnd(output_))
        EndLoad();
    return RecordAnswer::Refused;
}

void MonitorSession::LeaveLoad()
{
    output_.clear();
    TypeText(BadEndRecord);
    CollectUntilCell(PrintDeadline(PromptChars));
    CollectUntilQuiet();
}

std::string MonitorSession::Dump(std::uint16_t from, const std::function<void()>& recordStarted)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        OpenCell(from);
        output_.clear();
        if (TypeChar('Q') != Echo::Good) {
            CollectUntilQuiet();
            continue;
        }
        // The dump ends with its end record: ";00", record count, checksum.
        while (const std::optional<std::uint8_t> byte = Receive(line_.Now() + timing_.quiet)) {
            output_ += static_cast<char>(*byte);
            if (*byte == ';')
                recordStarted();
            const std::size_t n = output_.size();
            if (n >= 11 && output_.compare(n - 11, 3, ";00") == 0 &&
                std::all_of(output_.end() - 8, output_.end(), IsHex))
                return output_;
        }
        if (!output_.empty())
            return output_;
    }
    FailWithTrouble("the board on " + portName_ + " does not dump its memory");
}

void MonitorSession::Go(std::uint16_t address)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        OpenCell(address);
        output_.clear();
        if (TypeChar('G') == Echo::Good)
            return;
        // Not G: noise in one bit makes it a digit or a character that the
        // command loop ignores. Wait for anything it printed, then again.
        CollectUntilQuiet();
    }
    Fail("the board on " + portName_ + " did not take G to start the program at $" + Hex4Text(address) + " in " +
         TriesWord() + " tries");
}

}  // namespace zelto::link
