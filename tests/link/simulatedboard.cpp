#include "simulatedboard.h"

#include "kim1timing.h"

#include "formats/papertape/papertapeformat.h"
#include "linktiming.h"
#include "tapetext.h"

#include <algorithm>
#include <cmath>

namespace zelto::test {

using link::Micros;

namespace {

// A decoded character waits for its frame's last bit, and the CPU for its
// last sample: the model is moved just past the moment it named.
constexpr double PastUs = 0.01;

double UsOf(Micros time)
{
    return static_cast<double>(time.count());
}

// The host cannot have a character before its frame has ended.
Micros MicrosOf(double us)
{
    return Micros{static_cast<Micros::rep>(std::ceil(us))};
}

void AddFlips(std::vector<Kim1BoardOptions::Flip>& flips, const std::map<int, std::uint8_t>& masks)
{
    // One flip for each set bit: a mask of 0x05 on character 3 gives flips of bits 0 and 2.
    for (const auto& [character, mask] : masks) {
        for (int bit = 0; bit < 8; ++bit) {
            if (mask & (1u << bit))
                flips.push_back({static_cast<std::size_t>(character), bit});
        }
    }
}

std::string Shown(std::uint8_t byte)
{
    std::string text = "$";
    text += Hex2(byte);
    return text;
}

// What the CPU made of a character it misread or missed. Appended piece by
// piece: GCC 12 at -O3 takes "text" + a temporary for an overlapping copy.
std::string MisreadText(std::size_t character, std::uint8_t sent, const std::vector<CpuRead>& reads)
{
    std::string text = "character ";
    text += std::to_string(character);
    text += " (";
    text += Shown(sent);
    text += ")";
    std::string readAs;
    // A character may have several reads, and all are listed; with none the text says it was not
    // read.
    for (const CpuRead& read : reads) {
        if (read.character == character) {
            readAs += ' ';
            readAs += Shown(read.value);
        }
    }
    text += readAs.empty() ? " was not read" : " was read as";
    text += readAs;
    return text;
}

}  // namespace

SimulatedBoard::SimulatedBoard(int baud, AdapterDelay adapter)
    : monitor_(std::make_unique<Kim1Monitor>()), memory(monitor_->Memory()), usbAdapter(adapter.Active()),
      adapter_(adapter)
{
    // The port as the dialogue sets it up: 8 data bits, no parity and the
    // rest of its frame in stop bits.
    LineFraming framing;
    framing.baud = baud;
    framing.stopBits = link::FrameBits - 1 - framing.dataBits;
    monitor_->SetFraming(framing);
    // As a wake at this speed measured it before: the next wake measures
    // the same, and a test that compares memory sees no change.
    SetBitTimeCells();
}

void SimulatedBoard::SetBitTimeCells()
{
    const std::uint16_t count = kim1::MeasuredCount(1e6 / monitor_->Framing().baud);
    monitor_->Poke(0x17F2, static_cast<std::uint8_t>(count & 0xFF));
    monitor_->Poke(0x17F3, static_cast<std::uint8_t>(count >> 8));
}

Kim1BoardOptions SimulatedBoard::Options() const
{
    Kim1BoardOptions options;
    AddFlips(options.flips, noise);
    AddFlips(options.misreads, misreads);
    options.silent = silent;
    options.readOnly = readOnly;
    options.chatter = chatter;
    options.absent = absent;
    return options;
}

void SimulatedBoard::Write(std::uint8_t byte)
{
    // The write that finds the port lost is not counted, since gone is set further down; only
    // later attempts are.
    if (gone)
        ++writesAfterGone;
    // Counts attempts, lost ones included, and is what lost and lostAt refer to. misreads goes by
    // the position in sent_, which lost characters never enter: if write 3 is lost, write 4
    // becomes character 3.
    const int index = written_++;
    if (lostAt && index >= *lostAt) {
        gone = true;
        throw link::LinkFailure("the port went away");
    }
    if (lost.contains(index)) {
        Advance(UsOf(now_));
        return;
    }
    // Mark, two count digits and four address digits make 7 characters. This byte is not in sent_
    // yet, so the difference is its own offset from the mark: after ";180200" the next byte looks
    // up address 0x0200, offset 7.
    if (const std::size_t mark = sent_.rfind(RecordMark); mark != std::string::npos && sent_.size() - mark >= 7) {
        const std::string head = sent_.substr(mark + 3, 4);
        // Checked first because std::stoul throws on text that does not start with a number and
        // stops quietly at a stray character.
        if (head.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
            const auto address = static_cast<std::uint16_t>(std::stoul(head, nullptr, 16));
            if (const auto fault = recordMisreads.find({address, sent_.size() - mark}); fault != recordMisreads.end())
                misreads[static_cast<int>(sent_.size())] = fault->second;
        }
    }
    sent_ += static_cast<char>(byte);
    // Set now, so that a test may change them between two sends.
    monitor_->SetOptions(Options());
    // The adapter may hold the byte back, so closeness is judged by when it reaches the line,
    // against the end of the frame before it.
    const double reachUs = adapter_.ToLineUs(UsOf(now_));
    if (reachUs < lineEndUs_)
        ++backToBack;
    lineEndUs_ = monitor_->Receive(reachUs, byte);
    Advance(UsOf(now_));
}

void SimulatedBoard::WakeAt(int baud)
{
    const LineFraming port = monitor_->Framing();
    LineFraming earlier = port;
    earlier.baud = baud;
    monitor_->SetFraming(earlier);
    // Recorded although Write is bypassed, because Advance looks up misread characters in sent_ by
    // the model's numbering.
    sent_ += '\x7F';
    monitor_->Receive(UsOf(now_), 0x7F);
    // Its prompt went to the earlier session.
    now_ += Micros{300000};
    // The prompt runs out in the earlier framing; only then is the queue emptied and the port's
    // framing put back.
    Advance(UsOf(now_));
    toHost_.clear();
    monitor_->SetFraming(port);
}

bool SimulatedBoard::UseLongFrames()
{
    if (noMarkParity)
        return false;
    LineFraming framing = monitor_->Framing();
    framing.parity = Parity::Mark;
    monitor_->SetFraming(framing);
    return true;
}

bool SimulatedBoard::UseShortFrames()
{
    LineFraming framing = monitor_->Framing();
    framesBeforeShort_ = framing;
    framing.parity = Parity::None;
    framing.stopBits = 1;
    monitor_->SetFraming(framing);
    return true;
}

void SimulatedBoard::EndShortFrames()
{
    if (framesBeforeShort_)
        monitor_->SetFraming(*framesBeforeShort_);
    framesBeforeShort_.reset();
}

std::string SimulatedBoard::FirstReadsAfterErrs() const
{
    std::string first;
    for (const MonitorEvent& event : monitor_->Events()) {
        if (event.kind != MonitorEvent::Kind::Err)
            continue;
        // The first character whose start edge follows the error. An error with no later read adds
        // nothing, so the result may be shorter than the number of errors.
        const auto read = std::find_if(monitor_->Reads().begin(), monitor_->Reads().end(),
                                       [&](const CpuRead& r) { return r.edgeUs > event.us; });
        if (read != monitor_->Reads().end())
            first += static_cast<char>(read->value);
    }
    return first;
}

std::optional<std::uint8_t> SimulatedBoard::Read(Micros deadline)
{
    const double deadlineUs = UsOf(deadline);
    for (;;) {
        // What the host's UART decodes comes in time order: the first one
        // decoded is the next to arrive.
        if (!toHost_.empty() && toHost_.front().us <= deadlineUs) {
            const LineByte byte = toHost_.front();
            toHost_.pop_front();
            // A byte that came while the host was busy has an earlier time; the clock must not go
            // back to it.
            now_ = std::max(now_, MicrosOf(byte.us));
            // Dropped bytes are counted here but never reach heard, so returnLost and returnNoise
            // number the bytes differently.
            if (returnLost.contains(arrived_++))
                continue;
            return Heard(byte.byte);
        }
        std::optional<double> wakeUs = monitor_->NextWakeUs();
        if (const std::optional<double> sendUs = adapter_.NextSendUs())
            wakeUs = wakeUs ? std::min(*wakeUs, *sendUs) : *sendUs;
        // A byte still queued here is due after the deadline. Moving to the deadline may bring out
        // another byte in time, hence the second look before giving up.
        if (!toHost_.empty() || !wakeUs || *wakeUs >= deadlineUs) {
            WaitUntil(deadline);
            if (!toHost_.empty() && toHost_.front().us <= deadlineUs)
                continue;
            return std::nullopt;
        }
        // A wake time already passed must still move the model forward, or this loop would not
        // end.
        Advance(std::max(*wakeUs, advancedUs_) + PastUs);
    }
}

std::uint8_t SimulatedBoard::Heard(std::uint8_t byte)
{
    if (const auto flip = returnNoise.find(static_cast<int>(heard.size())); flip != returnNoise.end())
        byte ^= flip->second;
    ++heardSinceMark_;
    // Noise is applied first, so a mark it spoils does not start a new record.
    if (byte == RecordMark) {
        ++marksHeard_;
        heardSinceMark_ = 0;
    }
    // ";18AAAA", then the first data digit.
    if (heardSinceMark_ == 7 && damagedRecords.contains(marksHeard_))
        byte ^= 0x01;
    heard += static_cast<char>(byte);
    return byte;
}

void SimulatedBoard::WaitUntil(Micros time)
{
    now_ = std::max(now_, time);
    Advance(UsOf(now_));
}

void SimulatedBoard::Advance(double us)
{
    // Read can take the model slightly past now_, so an earlier time asked for later is raised to
    // where the model already is.
    advancedUs_ = std::max(advancedUs_, us);
    monitor_->AdvanceTo(advancedUs_);
    for (const LineByte& byte : monitor_->TakeLineOutput())
        adapter_.FromLine(byte);
    for (const LineByte& byte : adapter_.ToHost(advancedUs_))
        toHost_.push_back(byte);

    // The model keeps its full lists; the seen counters make sure each entry is reported once over
    // repeated calls.
    const std::vector<CpuRead>& reads = monitor_->Reads();
    for (; readsSeen_ < reads.size(); ++readsSeen_)
        received += static_cast<char>(reads[readsSeen_].value);
    const std::vector<std::size_t>& misread = monitor_->MisreadCharacters();
    for (; misreadsSeen_ < misread.size(); ++misreadsSeen_) {
        const std::size_t character = misread[misreadsSeen_];
        (monitor_->LostWhilePrinting(character) ? lostWhilePrinting : violations)
            .push_back(MisreadText(character, static_cast<std::uint8_t>(sent_[character]), reads));
    }
    errs = static_cast<int>(monitor_->ErrCount());
    startedAt = monitor_->StartedAt();
    loadsStarted = static_cast<int>(std::count_if(monitor_->Events().begin(), monitor_->Events().end(),
                                                  [](const MonitorEvent& event) { return event.kind == MonitorEvent::Kind::Load; }));
}

}  // namespace zelto::test
