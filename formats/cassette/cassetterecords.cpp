/*
 * Builds cassette records from a stream of bits. A bit-by-bit hunt for the sync character sets
 * where characters begin; a row of syncs and a start mark open a record, and hex digits then fill
 * its ID, address, data and checksum in turn. A record closes at its checksum, at the next
 * record's leader, after a lost signal, when it outgrows the board's memory, or at Finish. Damaged
 * records are kept as well, with the first problem found in them, and closed records wait until
 * Take.
 */
#include "formats/cassette/cassetterecords.h"

#include "formats/cassette/cassetteformat.h"
#include "formats/hextext.h"

#include <bit>
#include <cstdio>

namespace zelto::tape::cassette {

namespace {

// Sync characters in a row before a start mark counts; the board wants 11.
constexpr int LeastSyncs = 4;
// Sync characters in a row that end a record they turn up in.
constexpr int SyncsThatEndARecord = 8;
// A pause in a record shorter than this is a dropout, a longer one a cut.
constexpr double LongestDropout = 2.0;
// The board's memory.
constexpr std::size_t MostBytes = 0x10000;

// High-tone cycles in one bit at each speed, between those of the layouts:
// about 27 at the board's own speed, 13 at twice, 9 at three times.
constexpr double FewestCyclesAtSpeed1 = 19.0;
// At three times the speed a bit comes to about 9, so anything below this counts as speed 3.
constexpr double FewestCyclesAtSpeed2 = 11.0;

// True for exactly one differing bit, so the wanted character itself gives false: $2B or $22 for
// '*' ($2A) passes, $2A does not.
bool OneBitFrom(std::uint8_t character, std::uint8_t wanted)
{
    return std::popcount(static_cast<unsigned>(character ^ wanted)) == 1;
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string Hex2(unsigned value)
{
    return std::string(zelto::detail::ByteDigits[value & 0xFF].begin(), zelto::detail::ByteDigits[value & 0xFF].end());
}

std::string Bytes(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

void RecordAssembler::Bit(const ToneBit& bit)
{
    // The signal is back after a loss, and only now can the pause be measured: lost at 10.00 s, a
    // bit at 10.30 s makes it a dropout, one at 13.00 s a cut. The record ends either way, and
    // this bit goes on into the hunt for the next one.
    if (state_ == State::Interrupted) {
        Problem(Broken(bit.start - lostAt_ <= LongestDropout ? " has a dropout at " : " is cut off at ", lostAt_),
                lostAt_);
        Close(lostAt_);
        state_ = State::Hunt;
    }
    // Hunt is called first and for every bit, since its shift register must miss none. When it
    // returns true, this bit was the last of a sync character, and the next bit begins a new
    // character.
    if (Hunt(bit) || state_ == State::Hunt)
        return;
    if (characterBits_ == 0)
        characterStart_ = bit.start;
    // Least significant bit first: 0, 1, 1, 0, 1, 0, 0, 0 sets bits 1, 2 and 4, which is $16.
    character_ |= (bit.one ? 1u : 0u) << characterBits_;
    // Bit lengths are summed over the leader and the start mark only; StartRecord gets the speed
    // from them.
    if (state_ == State::Sync) {
        bitSeconds_ += bit.high + bit.low;
        highPeriods_ += 2 * bit.highHalfPeriod;
    }
    if (++characterBits_ == 8) {
        const auto character = static_cast<std::uint8_t>(character_ & CharacterBits);
        character_ = 0;
        characterBits_ = 0;
        Character(character, characterStart_, bit.start + bit.high + bit.low);
    }
}

// The loader's hunt, bit by bit, kept up inside a record too: a run of
// sync characters there is the next record's leader.
bool RecordAssembler::Hunt(const ToneBit& bit)
{
    // New bits enter at the top and move down, so after eight of them the first to arrive is bit
    // 0.
    shift_ = (shift_ >> 1 | (bit.one ? 0x80u : 0u)) & 0xFF;
    bitStarts_[bitCount_ % bitStarts_.size()] = bit.start;
    ++bitCount_;
    if (shift_ != cassette::SyncCharacter)
        return false;
    // After the increment this slot of the ring holds the oldest start kept, taken as the start of
    // the sync character.
    const double start = bitStarts_[bitCount_ % bitStarts_.size()];
    // Exactly 8 bits after the last one means back to back. Any other distance begins a new row.
    if (syncsInRow_ > 0 && bitCount_ - lastSyncBit_ == 8) {
        ++syncsInRow_;
    } else {
        syncsInRow_ = 1;
        syncRowStart_ = start;
    }
    lastSyncBit_ = bitCount_;
    if (state_ == State::Hunt) {
        Resync();
        syncs_ = 1;
        syncStart_ = start;
        return true;
    }
    // Found at any bit offset, so the new leader need not line up with the old record's
    // characters. The syncs already seen count towards the new record, whose start is the row's
    // start.
    if (state_ == State::Record && syncsInRow_ == SyncsThatEndARecord) {
        BreakOffAtLeader();
        Resync();
        syncs_ = syncsInRow_;
        syncStart_ = syncRowStart_;
        return true;
    }
    return false;
}

void RecordAssembler::Character(std::uint8_t character, double start, double end)
{
    if (state_ == State::Sync)
        SyncCharacter(character, start);
    else
        RecordCharacter(character, start, end);
}

// From four syncs on, one wrong bit is forgiven: $17 is passed over as a damaged sync and $2B
// starts a record as a damaged '*'. Before that even a good '*' sends the reader back to the hunt,
// as the syncs may have been chance. No character is one bit from both, since $16 and $2A differ
// in four.
void RecordAssembler::SyncCharacter(std::uint8_t character, double start)
{
    if (character == cassette::SyncCharacter) {
        ++syncs_;
    } else if (syncs_ >= LeastSyncs && (character == StartMark || OneBitFrom(character, StartMark))) {
        StartRecord(character, start);
    } else if (syncs_ < LeastSyncs || !OneBitFrom(character, cassette::SyncCharacter)) {
        state_ = State::Hunt;
    }
}

// The record ends where the leader began; what its characters made of the
// leader's is not its own.
void RecordAssembler::BreakOffAtLeader()
{
    // The 0.1 ms of slack keeps a byte that ends just where the leader begins.
    const double end = syncRowStart_ + 1e-4;
    while (!record_.bytes.empty() && byteEnds_[(record_.bytes.size() - 1) % byteEnds_.size()] > end) {
        // The sum must keep matching the bytes that remain.
        sum_ -= record_.bytes.back();
        record_.bytes.pop_back();
    }
    // Sync characters are not hex digits, so the leader itself may have caused this problem. It is
    // dropped to let the cut be reported; a problem from before the leader stays.
    if (record_.problem && problemEnd_ > end)
        record_.problem.reset();
    Problem(Broken(" is cut off at ", syncRowStart_), syncRowStart_);
    Close(syncRowStart_);
}

// Drops any half-read character, so that the next bit is bit 0, and restarts the timing for this
// leader. The callers set syncs_ and syncStart_ themselves.
void RecordAssembler::Resync()
{
    state_ = State::Sync;
    bitSeconds_ = 0.0;
    highPeriods_ = 0.0;
    character_ = 0;
    characterBits_ = 0;
}

void RecordAssembler::StartRecord(std::uint8_t mark, double start)
{
    record_ = CassetteRecord{};
    record_.startSeconds = syncStart_;
    // The bit's length in cycles of the high tone as measured, which does not depend on the tape's
    // speed. A 0 at the board's speed is 18 cycles of 272 us and 6 of 412 us, 7368 us in all, or
    // 27.1 cycles. The divisor has at least the start mark's own 8 bits in it.
    const double cyclesPerBit = bitSeconds_ / highPeriods_;
    record_.speed = cyclesPerBit >= FewestCyclesAtSpeed1 ? 1 : cyclesPerBit >= FewestCyclesAtSpeed2 ? 2 : 3;
    field_ = Field::Id;
    digits_ = 0;
    value_ = 0;
    sum_ = 0;
    markStart_ = start;
    // 0 stands for an intact mark; no character one bit from $2A is 0.
    damagedMark_ = mark != StartMark ? mark : 0;
    state_ = State::Record;
}

void RecordAssembler::RecordCharacter(std::uint8_t character, double start, double end)
{
    if (field_ == Field::Data && character == EndMark) {
        // The single digit left over is discarded and makes no byte.
        if (digits_ == 1)
            Problem(Name() + " ends in the middle of a byte at " + Seconds(start) + ".", end);
        field_ = Field::Checksum;
        digits_ = 0;
        value_ = 0;
        checksumStart_ = end;
        return;
    }
    std::uint8_t digit = zelto::detail::DigitValue[character];
    if (digit == zelto::detail::NoDigit && damagedMark_ != 0 && field_ != Field::Data) {
        // A damaged sync character that looked like a damaged start mark.
        record_ = CassetteRecord{};
        state_ = State::Hunt;
        return;
    }
    // Reading goes on with a 0 in the digit's place, so that the digits after it still pair up
    // into the right bytes.
    if (digit == zelto::detail::NoDigit) {
        Problem(Name() + " has a character that is not a hex digit at " + Seconds(start) + " ($" + Hex2(character) +
                    ").",
                end);
        digit = 0;
    }
    Digit(digit, start, end);
}

void RecordAssembler::Digit(std::uint8_t value, double start, double end)
{
    value_ = value_ << 4 | value;
    ++digits_;
    switch (field_) {
    case Field::Id:
        if (digits_ == 2) {
            record_.id = static_cast<std::uint8_t>(value_);
            field_ = Field::Address;
            digits_ = 0;
            value_ = 0;
        }
        return;
    case Field::Address:
        if (digits_ == 4) {
            // Low byte first.
            record_.address = static_cast<std::uint16_t>((value_ & 0xFF) << 8 | value_ >> 8);
            // The same start as in Checksum: the two address bytes are summed before the data.
            sum_ = (value_ & 0xFF) + (value_ >> 8);
            field_ = Field::Data;
            digits_ = 0;
            value_ = 0;
        }
        return;
    case Field::Data:
        if (digits_ == 2) {
            Byte(static_cast<std::uint8_t>(value_), start, end);
            digits_ = 0;
            value_ = 0;
        }
        return;
    case Field::Checksum:
        if (digits_ == 4) {
            // Low byte first, like the address: the digits 3412 are $1234.
            const auto read = static_cast<std::uint16_t>((value_ & 0xFF) << 8 | value_ >> 8);
            const auto sum = static_cast<std::uint16_t>(sum_);
            record_.complete = true;
            record_.checksumGood = read == sum;
            if (!record_.checksumGood)
                Problem(Name() + " fails its checksum at " + Seconds(checksumStart_) + ": the recording says $" +
                            Hex4Text(read) + ", the data sums to $" + Hex4Text(sum) + ".",
                        end);
            Close(end);
            state_ = State::Hunt;
        }
        return;
    }
}

void RecordAssembler::Byte(std::uint8_t value, double start, double end)
{
    if (record_.bytes.size() == MostBytes) {
        Problem(Name() + " runs past the end of the board's memory at " + Seconds(start) + ".", end);
        Close(end);
        state_ = State::Hunt;
        return;
    }
    // The slot is the index the byte is about to get, which is how BreakOffAtLeader finds it
    // again.
    byteEnds_[record_.bytes.size() % byteEnds_.size()] = end;
    record_.bytes.push_back(value);
    sum_ += value;
}

// A record is not closed yet, because dropout or cut depends on when the next bit comes. A leader
// is simply given up. A further loss while interrupted leaves lostAt_ at the first.
void RecordAssembler::SignalLost(double at)
{
    if (state_ == State::Record) {
        state_ = State::Interrupted;
        lostAt_ = at;
    } else if (state_ == State::Sync) {
        state_ = State::Hunt;
    }
    syncsInRow_ = 0;
}

void RecordAssembler::Finish(double at)
{
    if (state_ == State::Record || state_ == State::Interrupted) {
        // A record already interrupted ends where its signal was lost, not at the end of the
        // recording.
        const double end = state_ == State::Record ? at : lostAt_;
        Problem(Broken(" is cut off at ", end), end);
        Close(end);
    }
    state_ = State::Hunt;
}

// The first problem wins, since later ones are often its consequences. The end time lets
// BreakOffAtLeader tell whether it came from the next leader.
void RecordAssembler::Problem(std::string problem, double end)
{
    if (!record_.problem) {
        record_.problem = std::move(problem);
        problemEnd_ = end;
    }
}

// Name() reads record_, so the warning must be made before the move. The state is left to the
// callers, which choose between a new hunt and a leader already found.
void RecordAssembler::Close(double end)
{
    if (damagedMark_ != 0)
        record_.warnings.push_back(Name() + " begins with a damaged start mark at " + Seconds(markStart_) + " ($" +
                                   Hex2(damagedMark_) + " for '*'): the board's loader does not find it.");
    record_.endSeconds = end;
    found_.push_back(std::move(record_));
    record_ = CassetteRecord{};
}

// Names the record by what has been read of it so far: its start time, then its ID, then the
// address as well.
std::string RecordAssembler::Name() const
{
    if (field_ == Field::Id)
        return "The record that begins at " + Seconds(record_.startSeconds);
    std::string name = "Record " + Hex2(record_.id);
    if (field_ != Field::Address)
        name += " at $" + Hex4Text(record_.address);
    return name;
}

std::string RecordAssembler::Broken(const char* how, double at) const
{
    return Name() + how + Seconds(at) + ", after " + Bytes(record_.bytes.size()) + ".";
}

std::vector<CassetteRecord> RecordAssembler::Take()
{
    // The swap leaves found_ empty, so each record is handed over once.
    std::vector<CassetteRecord> records;
    records.swap(found_);
    return records;
}

}  // namespace zelto::tape::cassette
