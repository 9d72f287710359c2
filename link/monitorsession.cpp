#include "monitorsession.h"

#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"
#include "retries.h"

#include <algorithm>

namespace zelto::link {

namespace {

// The echoes timed before records go on the schedule (ScheduleBeyond): a
// few, as every echo through an adapter that holds the board's output is
// late, while a busy host's are late now and then.
constexpr int EchoSamplesAtWake = 8;
// ';' and the count: a record's successor goes only once their echoes are
// in, as a count changed on the line would make the loader take the
// successor's characters for its own.
constexpr std::size_t RecordHeadChars = 3;
// The most characters a loader left in a record can still wait for: count,
// address, 255 data bytes and the checksum.
constexpr std::size_t LongestRecordRest = DataRecordLength(255) - 3;
// A record's tries on the schedule (the second with twice the spacing)
// before it goes at the echo's pace.
constexpr int ScheduledTries = 2;
// A write reaches the adapter a little later at times (the host's driver,
// its scheduler): two characters a whole number of frames apart by the
// host's clock could then leave a frame closer, back to back. The schedule
// keeps this much beyond the frames.
constexpr Micros WayOutMargin{200};
// What ends a load early: an ERR ("XOFF ERR XOFF KIM" and a cell display,
// 26 characters), or an end record made of a damaged count ("XOFF KIM" and
// a cell display, 21). The cell display at its end, CR LF, six NULs and
// "AAAA DD ", must come clean to be read.
constexpr int ErrPrintChars = 26;
constexpr int EndPrintChars = 21;
constexpr int CleanTailChars = 9;
// Room for what the bounds leave out: a late host, a slow clone.
constexpr Micros StreamMargin{3000};
// A record of the board's dump as it prints it: CR LF, six NULs, then the
// record; the dump's end record likewise.
constexpr int DumpRecordChars = NewLineChars + static_cast<int>(DataRecordLength(BytesPerRecord));
constexpr int DumpEndChars = NewLineChars + static_cast<int>(DataRecordLength(0));
// Why a board prints on and on, and what to do.
constexpr const char* KeepsSendingHint = "is a program running? reset it in TTY mode, then try again";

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
    case DelKey: return "DEL";
    default: break;
    }
    // Built piece by piece: GCC 12's -O3 for MinGW sees a false overlap in
    // a text added to a temporary.
    std::string shown;
    if (c > ' ' && c < DelKey) {
        shown += '\'';
        shown += static_cast<char>(c);
        shown += '\'';
        return shown;
    }
    shown += '$';
    shown += HexDigits(c);
    return shown;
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

std::string KeepsSendingMessage(const std::string& portName)
{
    return "the board on " + portName + " keeps sending: " + KeepsSendingHint;
}

std::string CancelledWhileSendingMessage(const std::string& portName)
{
    return "Cancelled while the board on " + portName + " kept sending: " + KeepsSendingHint;
}

MonitorSession::MonitorSession(SerialLine& line, const LinkTiming& timing, const std::string& portName,
                               std::function<bool()> stopRequested)
    : line_(line), timing_(timing), portName_(portName), stopRequested_(std::move(stopRequested)),
      schedule_(timing, UsbFrame, WayOutMargin)
{
}

Micros KeepsSendingAfter(const LinkTiming& timing, Micros echoDelay)
{
    const int characters = 2 * (static_cast<int>(DumpPartRecords) * DumpRecordChars + DumpEndChars);
    return characters * FrameBits * timing.bit + timing.echoTimeout + echoDelay;
}

void MonitorSession::PrintedOn(Micros started)
{
    const Micros printing = line_.Now() - started;
    if (printing >= KeepsSendingAfter(timing_, EchoDelay()))
        Fail(KeepsSendingMessage(portName_));
    // Past the longest answer to a key (the prompt) only a dump or a
    // program prints: a stop need not wait for the board to end it.
    if (stopRequested_ && printing >= PrintTime(PromptChars) + EchoDelay() && stopRequested_())
        throw LinkCancelled(CancelledWhileSendingMessage(portName_));
}

Micros MonitorSession::EchoDelay() const
{
    return std::max(Micros{0}, EchoRoundTrip() - FrameBits * timing_.bit);
}

bool MonitorSession::EchoHeld() const
{
    return EchoDelay() > ScheduleBeyond;
}

bool MonitorSession::Scheduled() const
{
    return echoSamples_ >= EchoSamplesAtWake && EchoHeld();
}

Micros MonitorSession::AnswerWindow() const
{
    // An answer is held as long as an echo, with a frame to spare.
    return timing_.errWindow + (EchoHeld() ? EchoDelay() + UsbFrame : Micros{0});
}

Micros MonitorSession::Quiet() const
{
    // An adapter holds the last of what the board printed as long as an echo.
    return timing_.quiet + EchoDelay();
}

void MonitorSession::Put(std::uint8_t c, bool backToBack)
{
    line_.Write(c);
    schedule_.Sent(line_.Now(), 0, backToBack);
}

void MonitorSession::Fail(const std::string& what) const
{
    throw LinkFailure(what);
}

void MonitorSession::FailWithTrouble(const std::string& what) const
{
    Fail(trouble_.empty() ? what : what + ": " + trouble_);
}

Micros MonitorSession::PrintTime(int characters) const
{
    return characters * FrameBits * timing_.bit + timing_.echoTimeout;
}

Micros MonitorSession::PrintDeadline(int characters) const
{
    return line_.Now() + PrintTime(characters);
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

bool MonitorSession::TypeText(const std::string& text, int attempt)
{
    if (!Scheduled() || attempt > 0) {
        for (const char c : text) {
            if (TypeChar(static_cast<std::uint8_t>(c)) != Echo::Good)
                return false;
        }
        return true;
    }
    // On the schedule: the text's answer, if any, follows its last
    // character, so nothing waits for the echoes before it; they are
    // checked as they come, and the typing stops at the first difference.
    std::size_t echoed = 0;
    const auto differs = [&](std::uint8_t byte) {
        output_ += static_cast<char>(byte);
        trouble_ = echoed < text.size()
                       ? Shown(static_cast<std::uint8_t>(text[echoed])) + " came back as " + Shown(byte)
                       : "the board printed " + Shown(byte) + " unasked";
        return true;
    };
    line_.WaitUntil(nextWrite_);
    for (std::size_t sent = 0; sent < text.size(); ++sent) {
        line_.WaitUntil(schedule_.Next());
        while (const std::optional<std::uint8_t> byte = Receive(line_.Now())) {
            if (echoed == sent || *byte != static_cast<std::uint8_t>(text[echoed]))
                return !differs(*byte);
            ++echoed;
        }
        Put(static_cast<std::uint8_t>(text[sent]));
    }
    for (; echoed < text.size(); ++echoed) {
        const std::optional<std::uint8_t> byte = Receive(line_.Now() + timing_.echoTimeout);
        if (!byte) {
            trouble_ = "the echo of " + Shown(static_cast<std::uint8_t>(text[echoed])) + " was lost";
            return false;
        }
        if (*byte != static_cast<std::uint8_t>(text[echoed]))
            return !differs(*byte);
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
    const Micros started = line_.Now();
    while (const std::optional<std::uint8_t> byte = Receive(line_.Now() + Quiet())) {
        output_ += static_cast<char>(*byte);
        PrintedOn(started);
    }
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
            TypeText(LeavingEndRecord);
            CollectUntilQuiet();
            answered = answered || !output_.empty();
            output_.clear();
        }
        const Echo echo = TypeChar(DelKey);
        if (echo == Echo::Good) {
            const std::optional<Cell> cell = CollectUntilCell(PrintDeadline(PromptChars));
            if (cell && output_.find(PromptWord) != std::string::npos) {
                trouble_.clear();
                return *cell;
            }
        }
        CollectUntilQuiet();
        answered = answered || !output_.empty() || echo == Echo::Wrong;
    }
    Fail(answered ? SpeedMismatchMessage(portName_, timing_.baud) : NoAnswerMessage(portName_));
}

void MonitorSession::LearnEchoDelay()
{
    // A digit only shifts the command loop's input buffer, and one bit
    // changed on the line makes it another digit, a SPACE (a cell display)
    // or a character the loop ignores.
    for (int typed = 0; echoSamples_ < EchoSamplesAtWake && typed < 2 * EchoSamplesAtWake; ++typed) {
        if (TypeChar('0') != Echo::Good)
            CollectUntilQuiet();
    }
    // On the schedule a long frame lets most of a tape's characters follow
    // each other back to back, where the adapter's frames would otherwise
    // space them two frames apart. The board reads the parity bit as a stop
    // bit, and its own output has a stop bit where the host looks for it.
    if (Scheduled() && timing_.lightWorkFitsLongFrame && line_.UseLongFrames())
        schedule_.UseLongFrames();
}

Cell MonitorSession::OpenCell(std::uint16_t address)
{
    const std::string command = OpenCellCommand(address);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        output_.clear();
        if (TypeText(command, attempt)) {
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
        cell = TypeChar(NextCellKey) == Echo::Good ? CollectUntilCell(PrintDeadline(CellDisplayChars)) : std::nullopt;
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
            typed = TypeText(HexDigits(bytes[i]) + static_cast<char>(StoreKey), attempt);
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
        if (TypeChar(LoadKey) == Echo::Good) {
            // The monitor's way into the loader takes longer than a digit.
            nextWrite_ += timing_.gapAfterEcho;
            if (TypeChar(NextCellKey) == Echo::Good && !Receive(line_.Now() + AnswerWindow()))
                return;
        }
        CollectUntilQuiet();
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
        if (!echoDiffered)
            NoteUnseenStrays(text);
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
        if (Scheduled() && records[done].earlierTries < ScheduledTries) {
            std::size_t end = done;
            while (end < records.size() && records[end].earlierTries < ScheduledTries)
                ++end;
            bool goingOn = true;
            done += StreamRecords(records, done, end, goOn, answered, goingOn);
            if (!goingOn)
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

std::size_t MonitorSession::StreamWindow() const
{
    // A character that reaches the board while it prints is lost; one still
    // on the line when the print ends would be read by the command loop,
    // perhaps from the middle of its frame. What ends a load prints from at
    // least 10 bits after the loader's last character on, and the host
    // hears of it in the echoes of the characters after that one: so
    // without their echo may be only as many characters as end before the
    // shortest such print does (an ERR's before its cell display, which
    // then comes clean).
    const Micros character = FrameBits * timing_.bit;
    const Micros start = 10 * timing_.bit;
    const Micros room = std::min(start + (ErrPrintChars - CleanTailChars) * character, start + EndPrintChars * character) -
                        character - StreamMargin;
    return static_cast<std::size_t>(std::max<Micros::rep>(1, room / schedule_.Spacing()));
}

std::size_t MonitorSession::StreamRecords(const std::vector<RecordToSend>& records, std::size_t first,
                                          std::size_t end, const std::function<bool()>& goOn,
                                          const std::function<void(RecordAnswer)>& answered, bool& goingOn)
{
    // Each character sent: its record, its place there, when it was written.
    struct Sent {
        std::size_t record;
        std::size_t at;
        Micros written;
    };
    std::vector<Sent> sent;
    // Echoes that came right, in order; the first record not answered; the
    // record being sent and its next character.
    std::size_t echoed = 0;
    std::size_t unanswered = first;
    std::size_t sending = first;
    std::size_t at = 0;
    bool asked = false;
    std::vector<std::size_t> firstChar(end, 0);
    std::vector<std::size_t> lastChar(end, 0);
    std::vector<bool> differed(end, false);
    std::vector<std::vector<CellRange>> recordStrays(end);
    const std::size_t window = StreamWindow();
    // A record's ERR would have come before the echo of a character that
    // went this long after its last one (a frame more for the way out).
    const Micros answeredAfter = timing_.errAfterEdge + UsbFrame;
    // The window holds that many characters at the schedule's spacing; a
    // record on a later try goes wider, so fewer of them fit in its time.
    const auto spacingsOf = [&](std::size_t record) { return 1 + records[record].earlierTries; };
    const auto widestInFlight = [&] {
        int widest = spacingsOf(sending);
        for (std::size_t i = echoed; i < sent.size(); ++i)
            widest = std::max(widest, spacingsOf(sent[i].record));
        return widest;
    };
    const auto windowAt = [&](int spacings) {
        return std::max<std::size_t>(1, window / static_cast<std::size_t>(spacings));
    };
    const auto textOf = [&](std::size_t record) -> const std::string& { return *records[record].text; };
    const auto expected = [&](std::size_t i) { return static_cast<std::uint8_t>(textOf(sent[i].record)[sent[i].at]); };
    const auto answer = [&](RecordAnswer result) {
        strays_ = recordStrays[unanswered];
        ++unanswered;
        answered(result);
    };
    // Answers the records whose answer windows the right echoes after them
    // cover (all that went, when the board was quiet for a window after).
    const auto answerCovered = [&](bool quietAfterAll) {
        while (unanswered < sending && echoed > lastChar[unanswered] &&
               (quietAfterAll || sent[echoed - 1].written >= sent[lastChar[unanswered]].written + answeredAfter))
            answer(differed[unanswered] ? RecordAnswer::Suspect : RecordAnswer::Taken);
    };
    // A byte from the board against the echo it should be; false at a
    // difference, which output_ keeps.
    const auto take = [&](std::uint8_t byte) {
        if (echoed < sent.size() && byte == expected(echoed)) {
            ++echoed;
            return true;
        }
        output_ = static_cast<char>(byte);
        return false;
    };
    const auto takeArrived = [&] {
        while (const std::optional<std::uint8_t> byte = Receive(line_.Now())) {
            if (!take(*byte))
                return false;
        }
        return true;
    };
    // The first record not answered takes the blame; a character in flight
    // is at most one record further on.
    const auto named = [&](std::size_t i) {
        return " (character " + std::to_string(sent[i].at + 1) +
               (sent[i].record == unanswered ? " of the record)" : " of the next record)");
    };
    // The board stopped answering as a load does: listen until it is quiet
    // and find out what happened. Returns whether the stream may go on; if
    // not, the first record not answered is answered.
    const auto recover = [&](bool missing) {
        const std::size_t from = echoed;
        if (missing)
            output_.clear();
        CollectUntilQuiet();
        std::string expectedRest;
        for (std::size_t i = from; i < sent.size(); ++i)
            expectedRest += static_cast<char>(expected(i));
        // The loader left: an ERR, or a damaged count ended it. Its print
        // ends with the prompt's cell display, or, changed on the way back,
        // is at least many bytes more than echoes and noise could be.
        if (CellAtEnd(output_) || output_.size() >= expectedRest.size() + CleanTailChars) {
            // Named where the difference lay in the record itself.
            trouble_ = from < sent.size() && sent[from].record == unanswered
                           ? Shown(expected(from)) + " came back as " + Shown(static_cast<std::uint8_t>(output_[0])) +
                                 named(from) + ", and it answered ERR"
                           : "it answered ERR";
            strays_.clear();
            if (!differed[unanswered])
                NoteUnseenStrays(textOf(unanswered));
            recordStrays[unanswered].insert(recordStrays[unanswered].end(), strays_.begin(), strays_.end());
            answer(RecordAnswer::Refused);
            return false;
        }
        if (!missing && output_.size() == expectedRest.size()) {
            // As many bytes as characters: noise changed some on the line.
            // A count, or a ';' that the board got, moves the end of the
            // loader's record; anything else it takes in its place.
            bool recordMoved = false;
            for (std::size_t i = 0; i < output_.size(); ++i) {
                const Sent& character = sent[from + i];
                const auto echo = static_cast<std::uint8_t>(output_[i]);
                if (echo == expected(from + i))
                    continue;
                trouble_ = Shown(expected(from + i)) + " came back as " + Shown(echo);
                strays_.clear();
                NoteStray(textOf(character.record), character.at, echo);
                recordStrays[character.record].insert(recordStrays[character.record].end(), strays_.begin(),
                                                      strays_.end());
                differed[character.record] = true;
                recordMoved = recordMoved || character.at == 1 || character.at == 2 || echo == RecordMark;
            }
            echoed = sent.size();
            output_.clear();
            if (!recordMoved)
                return true;
        } else if (!missing && output_.size() + 1 == expectedRest.size() &&
                   expectedRest.compare(1, std::string::npos, output_) == 0) {
            // One echo missing, the rest right: the records before its own
            // are answered by the echoes after it.
            const std::size_t lostIn = sent[from].record;
            echoed = sent.size();
            while (unanswered < lostIn && sent.back().written >= sent[lastChar[unanswered]].written + answeredAfter)
                answer(differed[unanswered] ? RecordAnswer::Suspect : RecordAnswer::Taken);
            trouble_ = "the echo of " + Shown(expected(from)) + " was lost" + named(from);
        } else if (from < sent.size()) {
            trouble_ = (missing ? "the echo of " + Shown(expected(from)) + " was lost"
                                : Shown(expected(from)) + " came back as " +
                                      Shown(static_cast<std::uint8_t>(output_[0]))) +
                       named(from);
        } else {
            trouble_ = "the board printed " + Shown(static_cast<std::uint8_t>(output_[0])) + " unasked";
        }
        // Where the loader is, is not known: complete its record with digits
        // until it answers, then load again from the first not answered.
        const std::string lost = trouble_;
        EndLoad();
        trouble_ = lost;
        answer(RecordAnswer::Lost);
        return false;
    };

    // The first waits as after an echo too: the loader's start.
    line_.WaitUntil(nextWrite_);
    for (;;) {
        if (!takeArrived() && !recover(false))
            break;
        answerCovered(false);
        if (unanswered == end)
            return unanswered - first;
        if (sending < end && at == 0 && !asked) {
            asked = true;
            goingOn = goOn();
        }
        const bool more = sending < end && goingOn;
        if (!more && unanswered == sending)
            return unanswered - first;
        // Within the window; a record's successor only after the echoes of
        // its count.
        const bool mayWrite = more && sent.size() - echoed < windowAt(widestInFlight()) &&
                              (at != 0 || sending == first || echoed >= firstChar[sending - 1] + RecordHeadChars);
        if (mayWrite) {
            const int spacings = spacingsOf(sending);
            const Micros due = sent.empty() ? line_.Now() : schedule_.Next() + (spacings - 1) * schedule_.Spacing();
            if (line_.Now() < due) {
                // Waited for without reading: a read's own wait could
                // overshoot it. What came meanwhile is taken next.
                line_.WaitUntil(due);
                continue;
            }
            if (at == 0)
                firstChar[sending] = sent.size();
            Put(static_cast<std::uint8_t>(textOf(sending)[at]),
                schedule_.LongFrames() && spacings == 1 && LightWorkAfter(at));
            sent.push_back({sending, at, line_.Now()});
            if (++at == textOf(sending).size()) {
                lastChar[sending] = sent.size() - 1;
                ++sending;
                at = 0;
                asked = false;
            }
            continue;
        }
        if (echoed < sent.size()) {
            // The next echo, before anything more may go.
            const std::optional<std::uint8_t> byte = Receive(sent[echoed].written + timing_.echoTimeout);
            if ((!byte || !take(*byte)) && !recover(!byte))
                break;
            continue;
        }
        // Every echo in: the answer windows of the last records.
        if (const std::optional<std::uint8_t> byte = Receive(line_.Now() + AnswerWindow())) {
            take(*byte);
            if (!recover(false))
                break;
            continue;
        }
        answerCovered(true);
    }
    goingOn = false;
    return unanswered - first;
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

void MonitorSession::NoteUnseenStrays(const std::string& text)
{
    strays_.push_back({static_cast<std::uint16_t>(RecordAddress(text) + 0xFF), RecordCount(text)});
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

RecordAnswer MonitorSession::SendEndRecord(const std::string& text, std::uint16_t recordCount, int earlierTries)
{
    output_.clear();
    if (TypeText(text, earlierTries)) {
        const std::optional<Cell> cell =
            CollectUntilCell(PrintDeadline(PromptChars + static_cast<int>(text.size())) + EchoDelay());
        if (cell && cell->address == recordCount && output_.find(PromptWord) != std::string::npos &&
            output_.find(ErrWord) == std::string::npos)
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
    TypeText(LeavingEndRecord);
    CollectUntilCell(PrintDeadline(PromptChars));
    CollectUntilQuiet();
}

std::string MonitorSession::Dump(std::uint16_t from, const std::function<void()>& recordStarted)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        OpenCell(from);
        output_.clear();
        if (TypeChar(DumpKey) != Echo::Good) {
            CollectUntilQuiet();
            continue;
        }
        // The dump ends with its end record: ";00", record count, checksum.
        const Micros started = line_.Now();
        while (const std::optional<std::uint8_t> byte = Receive(line_.Now() + Quiet())) {
            output_ += static_cast<char>(*byte);
            if (line_.Now() - started >= KeepsSendingAfter(timing_, EchoDelay()))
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

void MonitorSession::Go(std::uint16_t address)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        OpenCell(address);
        output_.clear();
        if (TypeChar(GoKey) == Echo::Good)
            return;
        // Not G: noise in one bit makes it a digit or a character that the
        // command loop ignores. Wait for anything it printed, then again.
        CollectUntilQuiet();
    }
    Fail("the board on " + portName_ + " did not take G to start the program at $" + Hex4Text(address) + " in " +
         TriesWord() + " tries");
}

}  // namespace zelto::link
