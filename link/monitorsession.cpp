#include "monitorsession.h"

#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"
#include "retries.h"

#include <algorithm>

namespace zelto::link {

namespace {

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

}  // namespace

std::string NoAnswerMessage(const std::string& portName)
{
    return "no answer from the board on " + portName + ": reset it in TTY mode, then try again";
}

std::string SpeedMismatchMessage(const std::string& portName, int baud)
{
    return "the board on " + portName + " answers, but not as the KIM-1 monitor does at " + std::to_string(baud) +
           " baud: the speed may not match the board's; reset it in TTY mode, then try again";
}

MonitorSession::MonitorSession(SerialLine& line, const LinkTiming& timing, const std::string& portName,
                               std::function<bool()> stopRequested)
    : line_(line), timing_(timing), portName_(portName), paced_(line, timing, portName, std::move(stopRequested)),
      output_(paced_.Output()), trouble_(paced_.Trouble())
{
}

void MonitorSession::Fail(const std::string& what) const
{
    throw LinkFailure(what);
}

void MonitorSession::FailWithTrouble(const std::string& what) const
{
    Fail(trouble_.empty() ? what : what + ": " + trouble_);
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
            paced_.TypeText(LeavingEndRecord);
            paced_.CollectUntilQuiet();
            answered = answered || !output_.empty();
            output_.clear();
        }
        const Echo echo = paced_.TypeChar(DelKey);
        if (echo == Echo::Good) {
            const std::optional<Cell> cell = paced_.CollectUntilCell(paced_.PrintDeadline(PromptChars));
            if (cell && output_.find(PromptWord) != std::string::npos) {
                trouble_.clear();
                return *cell;
            }
        }
        paced_.CollectUntilQuiet();
        answered = answered || !output_.empty() || echo == Echo::Wrong;
    }
    Fail(answered ? SpeedMismatchMessage(portName_, timing_.baud) : NoAnswerMessage(portName_));
}

Cell MonitorSession::AwaitPrompt()
{
    output_.clear();
    const std::optional<Cell> cell = paced_.CollectUntilCell(paced_.PrintDeadline(PromptChars));
    if (cell && output_.find(PromptWord) != std::string::npos)
        return *cell;
    paced_.CollectUntilQuiet();
    return Wake();
}

void MonitorSession::LearnEchoDelay()
{
    // A digit only shifts the command loop's input buffer, and one bit
    // changed on the line makes it another digit, a SPACE (a cell display)
    // or a character the loop ignores.
    for (int typed = 0; !paced_.EchoLearnt() && typed < 2 * EchoSamplesAtWake; ++typed) {
        if (paced_.TypeChar('0') != Echo::Good)
            paced_.CollectUntilQuiet();
    }
    // On the schedule a long frame lets most of a tape's characters follow
    // each other back to back, where the adapter's frames would otherwise
    // space them two frames apart. The board reads the parity bit as a stop
    // bit, and its own output has a stop bit where the host looks for it.
    if (paced_.Scheduled() && timing_.lightWorkFitsLongFrame && line_.UseLongFrames())
        paced_.Schedule().UseLongFrames();
}

Cell MonitorSession::OpenCell(std::uint16_t address)
{
    const std::string command = OpenCellCommand(address);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        output_.clear();
        if (paced_.TypeText(command, attempt)) {
            const std::optional<Cell> cell = paced_.CollectUntilCell(paced_.PrintDeadline(CellDisplayChars));
            if (cell && cell->address == address)
                return *cell;
            trouble_ = "it showed no cell $" + Hex4Text(address);
        }
        paced_.CollectUntilQuiet();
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
            paced_.CollectUntilQuiet();
            cell = OpenCell(expected);
        }
        bytes.push_back(cell->data);
        if (bytes.size() == count)
            break;
        output_.clear();
        cell = paced_.TypeChar(NextCellKey) == Echo::Good
                   ? paced_.CollectUntilCell(paced_.PrintDeadline(CellDisplayChars))
                   : std::nullopt;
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
        trouble_ = "it showed $" + Hex2Text(earlier[differs]) + ", then $" + Hex2Text(again[differs]) + " at $" +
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
            typed = paced_.TypeText(Hex2Text(bytes[i]) + static_cast<char>(StoreKey), attempt);
            const std::optional<Cell> cell =
                typed ? paced_.CollectUntilCell(paced_.PrintDeadline(CellDisplayChars)) : std::nullopt;
            typed = cell && cell->address == next;
        }
        if (!typed)
            paced_.CollectUntilQuiet();
        if (typed && ReadCells(address, bytes.size()) == bytes)
            return;
    }
    FailWithTrouble("the board on " + portName_ + " does not store at $" + Hex4Text(address));
}

std::vector<std::uint8_t> MonitorSession::ExchangeCells(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        const std::vector<std::uint8_t> held = ShowCells(address, bytes.size());
        std::optional<Cell> cell = OpenCell(address);
        bool good = true;
        for (std::size_t i = 0; i < bytes.size() && good; ++i) {
            const auto at = static_cast<std::uint16_t>(address + i);
            if (!cell || cell->address != at || cell->data != held[i]) {
                trouble_ = "it showed $" + Hex2Text(held[i]) + " at $" + Hex4Text(at) + ", then not again";
                good = false;
                break;
            }
            output_.clear();
            good = paced_.TypeText(Hex2Text(bytes[i]) + static_cast<char>(StoreKey), attempt);
            cell = good ? paced_.CollectUntilCell(paced_.PrintDeadline(CellDisplayChars)) : std::nullopt;
        }
        if (good && cell && cell->address == static_cast<std::uint16_t>(address + bytes.size()))
            return held;
        paced_.CollectUntilQuiet();
    }
    FailWithTrouble("the board on " + portName_ + " does not store at $" + Hex4Text(address));
}

void MonitorSession::StartLoad()
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        output_.clear();
        if (paced_.TypeChar(LoadKey) == Echo::Good) {
            // The monitor's way into the loader takes longer than a digit.
            paced_.LengthenGap(timing_.gapAfterEcho);
            if (paced_.TypeChar(NextCellKey) == Echo::Good && !paced_.Receive(line_.Now() + paced_.AnswerWindow()))
                return;
        }
        paced_.CollectUntilQuiet();
    }
    FailWithTrouble("the board on " + portName_ + " does not start its loader");
}

RecordAnswer MonitorSession::SendRecord(const std::string& text)
{
    output_.clear();
    strays_.clear();
    bool echoDiffered = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<std::uint8_t>(text[at]);
        const Echo echo = paced_.TypeChar(c);
        if (echo == Echo::Good)
            continue;
        if (echo == Echo::Wrong) {
            // Noise on the line, or the loader left early and prints: stop
            // and listen before going on.
            echoDiffered = true;
            NoteStray(text, at, static_cast<std::uint8_t>(output_.back()), trouble_, strays_);
            paced_.CollectUntilQuiet();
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
    if (paced_.Receive(line_.Now() + paced_.AnswerWindow())) {
        paced_.CollectUntilQuiet();
        if (!echoDiffered)
            NoteUnseenStrays(text, strays_);
        trouble_ = echoDiffered ? trouble_ + ", then it answered ERR" : "it answered ERR";
        return RecordAnswer::Refused;
    }
    return echoDiffered ? RecordAnswer::Suspect : RecordAnswer::Taken;
}

void MonitorSession::SendRecords(const std::vector<RecordToSend>& records, const std::function<bool()>& goOn,
                                 const std::function<void(RecordAnswer)>& answered)
{
    std::size_t done = 0;
    while (done < records.size()) {
        if (paced_.Scheduled() && records[done].earlierTries < ScheduledTries) {
            std::size_t end = done;
            while (end < records.size() && records[end].earlierTries < ScheduledTries)
                ++end;
            RecordStream stream(paced_, strays_, [this] { EndLoad(); }, records, done, end, goOn, answered);
            done += stream.Send();
            if (!stream.GoingOn())
                break;
            continue;
        }
        if (!goOn())
            break;
        const RecordAnswer answer = SendRecord(*records[done].text);
        ++done;
        answered(answer);
        if (answer == RecordAnswer::Refused || answer == RecordAnswer::Lost)
            break;
    }
}

void MonitorSession::EndLoad()
{
    paced_.CollectUntilQuiet();
    // Digits, which no field takes for anything else, until the record in
    // progress is complete and the loader answers; a loader that looks for
    // the next record skips them.
    // Echoes that stay away in a row: nothing reaches the board any more.
    int missing = 0;
    for (std::size_t i = 0; i < LongestRecordRest && !CellAtEnd(output_) && missing < Tries; ++i) {
        const Echo echo = paced_.TypeChar('0');
        missing = echo == Echo::Missing ? missing + 1 : 0;
        if (echo != Echo::Good) {
            paced_.CollectUntilQuiet();
        } else if (const std::optional<std::uint8_t> answer = paced_.Receive(line_.Now() + paced_.AnswerWindow())) {
            // The digit completed the record: its ERR, not to be talked over.
            output_ += static_cast<char>(*answer);
            paced_.CollectUntilQuiet();
        }
    }
    if (!CellAtEnd(output_))
        LeaveLoad();
}

RecordAnswer MonitorSession::SendEndRecord(const std::string& text, std::uint16_t recordCount, int earlierTries)
{
    output_.clear();
    if (paced_.TypeText(text, earlierTries)) {
        const std::optional<Cell> cell =
            paced_.CollectUntilCell(paced_.PrintDeadline(PromptChars + static_cast<int>(text.size())) + EchoDelay());
        if (cell && cell->address == recordCount && output_.find(PromptWord) != std::string::npos &&
            output_.find(ErrWord) == std::string::npos)
            return RecordAnswer::Taken;
        trouble_ = "it did not answer KIM";
    }
    paced_.CollectUntilQuiet();
    if (!CellAtEnd(output_))
        EndLoad();
    return RecordAnswer::Refused;
}

void MonitorSession::LeaveLoad()
{
    output_.clear();
    paced_.TypeText(LeavingEndRecord);
    paced_.CollectUntilCell(paced_.PrintDeadline(PromptChars));
    paced_.CollectUntilQuiet();
}

std::string MonitorSession::Dump(std::uint16_t from, const std::function<void()>& recordStarted)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        OpenCell(from);
        output_.clear();
        if (paced_.TypeChar(DumpKey) != Echo::Good) {
            paced_.CollectUntilQuiet();
            continue;
        }
        // The dump ends with its end record: ";00", record count, checksum.
        const Micros started = line_.Now();
        // No echo is timed during a dump, so its limit stays what it was.
        const Micros limit = KeepsSendingAfter(timing_, EchoDelay());
        while (const std::optional<std::uint8_t> byte = paced_.Receive(line_.Now() + paced_.Quiet())) {
            output_ += static_cast<char>(*byte);
            if (line_.Now() - started >= limit)
                Fail(KeepsSendingMessage(portName_));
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

bool MonitorSession::GoOnce(std::uint16_t address)
{
    OpenCell(address);
    output_.clear();
    return paced_.TypeChar(GoKey) == Echo::Good;
}

void MonitorSession::Go(std::uint16_t address)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (GoOnce(address))
            return;
        // Not G: noise in one bit makes it a digit or a character that the
        // command loop ignores. Wait for anything it printed, then again.
        paced_.CollectUntilQuiet();
    }
    Fail("the board on " + portName_ + " did not take G to start the program at $" + Hex4Text(address) + " in " +
         TriesWord() + " tries");
}

}  // namespace zelto::link
