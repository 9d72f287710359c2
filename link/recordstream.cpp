#include "recordstream.h"

#include "formats/papertape/papertapeformat.h"
#include "kim1monitordialect.h"

#include <algorithm>

namespace zelto::link {

namespace {

// ';' and the count: a record's successor goes only once their echoes are
// in, as a count changed on the line would make the loader take the
// successor's characters for its own.
constexpr std::size_t RecordHeadChars = 3;
// What ends a load early: an ERR ("XOFF ERR XOFF KIM" and a cell display,
// 26 characters), or an end record made of a damaged count ("XOFF KIM" and
// a cell display, 21). The cell display at its end, CR LF, six NULs and
// "AAAA DD ", must come clean to be read.
constexpr int ErrPrintChars = 26;
constexpr int EndPrintChars = 21;
constexpr int CleanTailChars = 9;
// Room for what the bounds leave out: a late host, a slow clone.
constexpr Micros StreamMargin{3000};

}  // namespace

RecordStream::RecordStream(EchoPacedLine& paced, std::vector<CellRange>& strays, std::function<void()> endLoad,
                           const std::vector<RecordToSend>& records, std::size_t first, std::size_t end,
                           const std::function<bool()>& goOn, const std::function<void(RecordAnswer)>& answered)
    : paced_(paced), line_(paced.Line()), timing_(paced.Timing()), output_(paced.Output()),
      trouble_(paced.Trouble()), strays_(strays), endLoad_(std::move(endLoad)), records_(records), goOn_(goOn),
      answered_(answered), first_(first), end_(end), unanswered_(first), sending_(first), firstChar_(end, 0),
      lastChar_(end, 0), differed_(end, false), recordStrays_(end), window_(Window()),
      answeredAfter_(timing_.errAfterEdge + UsbFrame)
{
}

std::size_t RecordStream::Window() const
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
    return static_cast<std::size_t>(std::max<Micros::rep>(1, room / paced_.Schedule().Spacing()));
}

int RecordStream::SpacingsOf(std::size_t record) const
{
    return 1 + records_[record].earlierTries;
}

int RecordStream::WidestInFlight() const
{
    int widest = SpacingsOf(sending_);
    for (std::size_t i = echoed_; i < sent_.size(); ++i)
        widest = std::max(widest, SpacingsOf(sent_[i].record));
    return widest;
}

std::size_t RecordStream::WindowAt(int spacings) const
{
    return std::max<std::size_t>(1, window_ / static_cast<std::size_t>(spacings));
}

const std::string& RecordStream::TextOf(std::size_t record) const
{
    return *records_[record].text;
}

std::uint8_t RecordStream::ExpectedEcho(std::size_t i) const
{
    return static_cast<std::uint8_t>(TextOf(sent_[i].record)[sent_[i].at]);
}

void RecordStream::Answer(RecordAnswer result)
{
    strays_ = recordStrays_[unanswered_];
    ++unanswered_;
    answered_(result);
}

void RecordStream::AnswerCovered(bool quietAfterAll)
{
    while (unanswered_ < sending_ && echoed_ > lastChar_[unanswered_] &&
           (quietAfterAll || sent_[echoed_ - 1].written >= sent_[lastChar_[unanswered_]].written + answeredAfter_))
        Answer(differed_[unanswered_] ? RecordAnswer::Suspect : RecordAnswer::Taken);
}

bool RecordStream::TakeEcho(std::uint8_t byte)
{
    if (echoed_ < sent_.size() && byte == ExpectedEcho(echoed_)) {
        ++echoed_;
        return true;
    }
    output_ = static_cast<char>(byte);
    return false;
}

bool RecordStream::TakeArrived()
{
    while (const std::optional<std::uint8_t> byte = paced_.Receive(line_.Now())) {
        if (!TakeEcho(*byte))
            return false;
    }
    return true;
}

std::string RecordStream::Named(std::size_t i) const
{
    return " (character " + std::to_string(sent_[i].at + 1) +
           (sent_[i].record == unanswered_ ? " of the record)" : " of the next record)");
}

void RecordStream::AnswerRefused(std::size_t from)
{
    // Named where the difference lay in the record itself.
    trouble_ = from < sent_.size() && sent_[from].record == unanswered_
                   ? Shown(ExpectedEcho(from)) + " came back as " + Shown(static_cast<std::uint8_t>(output_[0])) +
                         Named(from) + ", and it answered ERR"
                   : "it answered ERR";
    strays_.clear();
    if (!differed_[unanswered_])
        NoteUnseenStrays(TextOf(unanswered_), strays_);
    recordStrays_[unanswered_].insert(recordStrays_[unanswered_].end(), strays_.begin(), strays_.end());
    Answer(RecordAnswer::Refused);
}

bool RecordStream::TakeChangedEchoes(std::size_t from)
{
    // A count, or a ';' that the board got, moves the end of the loader's
    // record; anything else it takes in its place.
    bool recordMoved = false;
    for (std::size_t i = 0; i < output_.size(); ++i) {
        const Sent& character = sent_[from + i];
        const auto echo = static_cast<std::uint8_t>(output_[i]);
        if (echo == ExpectedEcho(from + i))
            continue;
        trouble_ = Shown(ExpectedEcho(from + i)) + " came back as " + Shown(echo);
        strays_.clear();
        NoteStray(TextOf(character.record), character.at, echo, trouble_, strays_);
        recordStrays_[character.record].insert(recordStrays_[character.record].end(), strays_.begin(),
                                               strays_.end());
        differed_[character.record] = true;
        recordMoved = recordMoved || character.at == 1 || character.at == 2 || echo == RecordMark;
    }
    echoed_ = sent_.size();
    output_.clear();
    return !recordMoved;
}

bool RecordStream::Recover(bool missing)
{
    const std::size_t from = echoed_;
    if (missing)
        output_.clear();
    paced_.CollectUntilQuiet();
    std::string expectedRest;
    for (std::size_t i = from; i < sent_.size(); ++i)
        expectedRest += static_cast<char>(ExpectedEcho(i));
    // The loader left: an ERR, or a damaged count ended it. Its print
    // ends with the prompt's cell display, or, changed on the way back,
    // is at least many bytes more than echoes and noise could be.
    if (CellAtEnd(output_) || output_.size() >= expectedRest.size() + CleanTailChars) {
        AnswerRefused(from);
        return false;
    }
    if (!missing && output_.size() == expectedRest.size()) {
        // As many bytes as characters: noise changed some on the line.
        if (TakeChangedEchoes(from))
            return true;
    } else if (!missing && output_.size() + 1 == expectedRest.size() &&
               expectedRest.compare(1, std::string::npos, output_) == 0) {
        // One echo missing, the rest right: the records before its own
        // are answered by the echoes after it.
        const std::size_t lostIn = sent_[from].record;
        echoed_ = sent_.size();
        while (unanswered_ < lostIn && sent_.back().written >= sent_[lastChar_[unanswered_]].written + answeredAfter_)
            Answer(differed_[unanswered_] ? RecordAnswer::Suspect : RecordAnswer::Taken);
        trouble_ = "the echo of " + Shown(ExpectedEcho(from)) + " was lost" + Named(from);
    } else if (from < sent_.size()) {
        trouble_ = (missing ? "the echo of " + Shown(ExpectedEcho(from)) + " was lost"
                            : Shown(ExpectedEcho(from)) + " came back as " +
                                  Shown(static_cast<std::uint8_t>(output_[0]))) +
                   Named(from);
    } else {
        trouble_ = "the board printed " + Shown(static_cast<std::uint8_t>(output_[0])) + " unasked";
    }
    // Where the loader is, is not known: complete its record with digits
    // until it answers, then load again from the first not answered.
    const std::string lost = trouble_;
    endLoad_();
    trouble_ = lost;
    Answer(RecordAnswer::Lost);
    return false;
}

bool RecordStream::MayWrite() const
{
    return sent_.size() - echoed_ < WindowAt(WidestInFlight()) &&
           (at_ != 0 || sending_ == first_ || echoed_ >= firstChar_[sending_ - 1] + RecordHeadChars);
}

void RecordStream::WriteWhenDue()
{
    const CharacterSchedule& schedule = paced_.Schedule();
    const int spacings = SpacingsOf(sending_);
    const Micros due = sent_.empty() ? line_.Now() : schedule.Next() + (spacings - 1) * schedule.Spacing();
    if (line_.Now() < due) {
        // Waited for without reading: a read's own wait could overshoot
        // it. What came meanwhile is taken next.
        line_.WaitUntil(due);
        return;
    }
    if (at_ == 0)
        firstChar_[sending_] = sent_.size();
    paced_.Put(static_cast<std::uint8_t>(TextOf(sending_)[at_]),
               schedule.LongFrames() && spacings == 1 && LightWorkAfter(at_));
    sent_.push_back({sending_, at_, line_.Now()});
    if (++at_ == TextOf(sending_).size()) {
        lastChar_[sending_] = sent_.size() - 1;
        ++sending_;
        at_ = 0;
        asked_ = false;
    }
}

std::size_t RecordStream::Send()
{
    // The first waits as after an echo too: the loader's start.
    paced_.WaitForGap();
    for (;;) {
        if (!TakeArrived() && !Recover(false))
            break;
        AnswerCovered(false);
        if (unanswered_ == end_)
            return unanswered_ - first_;
        if (sending_ < end_ && at_ == 0 && !asked_) {
            asked_ = true;
            goingOn_ = goOn_();
        }
        const bool more = sending_ < end_ && goingOn_;
        if (!more && unanswered_ == sending_)
            return unanswered_ - first_;
        if (more && MayWrite()) {
            WriteWhenDue();
            continue;
        }
        if (echoed_ < sent_.size()) {
            // The next echo, before anything more may go.
            const std::optional<std::uint8_t> byte = paced_.Receive(sent_[echoed_].written + timing_.echoTimeout);
            if ((!byte || !TakeEcho(*byte)) && !Recover(!byte))
                break;
            continue;
        }
        // Every echo in: the answer windows of the last records.
        if (const std::optional<std::uint8_t> byte = paced_.Receive(line_.Now() + paced_.AnswerWindow())) {
            TakeEcho(*byte);
            if (!Recover(false))
                break;
            continue;
        }
        AnswerCovered(true);
    }
    goingOn_ = false;
    return unanswered_ - first_;
}

}  // namespace zelto::link
