/*
 * Converts between Intel HEX text and a memory image, and tells whether a text looks like Intel
 * HEX. On reading, RecordReader::Read passes each record to Reader::Take, which checks it and then
 * places data, moves base_ or sets the start address. Record order matters there, since base_
 * applies to the data records that follow. Writing puts out the data records, then the start
 * address if the image has one, then the end record.
 */
#include "formats/intelhex/intelhexfile.h"

#include "files/filemessages.h"
#include "files/wholefile.h"
#include "formats/hexrecordlines.h"
#include "formats/hexrun.h"
#include "formats/hextext.h"

namespace zelto {

namespace {

using namespace hexrecords;

constexpr char Mark = ':';
constexpr const char* EndRecord = ":00000001FF";
// Also sizes the buffer in AppendRecord. The reader is not bound by it and takes any count up to
// 255.
constexpr std::size_t DataBytesPerRecord = 16;

enum RecordType : std::uint8_t {
    Data = 0x00,
    End = 0x01,
    ExtendedSegment = 0x02,
    StartSegment = 0x03,
    ExtendedLinear = 0x04,
    StartLinear = 0x05,
};

// Address, type and checksum around a record's data.
constexpr std::size_t FieldBytes = 2 + 1 + 1;

// The bytes that each type but data holds.
std::optional<std::size_t> FixedCount(std::uint8_t type)
{
    switch (type) {
    case End:
        return 0;
    case ExtendedSegment:
    case ExtendedLinear:
        return 2;
    case StartSegment:
    case StartLinear:
        return 4;
    default:
        return std::nullopt;
    }
}

class Reader : public RecordReader {
public:
    Reader(const std::string& name, MemoryImage& image, std::string& failure)
        : RecordReader(name, EndRecord, image, failure)
    {
    }

private:
    bool Take(std::string_view line, bool& ended) override
    {
        if (line.front() != Mark)
            return Fail(MarkFailure(Mark, line.front()));
        // The checksum makes all bytes of a record add up to 0 modulo 256: the end record sums to
        // 1, so its checksum is FF.
        if (!Parse(line.substr(1), ":", FieldBytes, 1 + FieldBytes) || !CheckSum(static_cast<std::uint8_t>(-Sum())))
            return false;
        // bytes holds the count at 0, the address at 1 and 2, the type at 3 and the data from 4
        // on.
        const std::uint8_t count = bytes[0];
        const std::uint8_t type = bytes[3];
        // Has to precede the count check, whose message dereferences FixedCount, which is empty
        // for types above 05.
        if (type > StartLinear)
            return Fail("record type " + Hex2Text(type) + " is none of Intel HEX's (00 to 05)");
        if (type != Data && FixedCount(type) != count) {
            return Fail("a record of type " + Hex2Text(type) + " holds " + std::to_string(*FixedCount(type)) +
                        " bytes, this one " + std::to_string(count));
        }
        switch (type) {
        case Data:
            // The sum is wider than 16 bits, so base_ $FFF0 plus $0020 gives $10010, which
            // AddBytes refuses, rather than wrapping to $0010.
            return AddBytes(base_ + Word(1), bytes.data() + 4, count);
        case End:
            ended = true;
            return true;
        case ExtendedSegment:
            // Segment 0200 gives $2000; 1000 gives $10000, the first one refused.
            base_ = Word(4) * 16;
            return base_ < AddressSpaceBytes ||
                   Fail("segment " + WordText(4) + " places the records at " + BeyondMemoryText(base_));
        case ExtendedLinear:
            // The field is the upper half of a 32-bit address, so only 0000 passes. That also
            // clears a base left by a segment record.
            base_ = Word(4) << 16;
            return base_ == 0 ||
                   Fail("upper address " + WordText(4) + " places the records at " + BeyondMemoryText(base_));
        case StartSegment:
            // 0100:0200 is 0x0100 * 16 + 0x0200 = $1200.
            return TakeStart(Word(4) * 16 + Word(6), WordText(4) + ":" + WordText(6));
        default:
            return TakeStart(Word(4) << 16 | Word(6), "");
        }
    }

    // A start address record's address, with how the record gives it when
    // that is not the address itself.
    bool TakeStart(std::uint32_t start, const std::string& given)
    {
        if (start >= AddressSpaceBytes)
            return Fail(StartBeyondFailure(start, given));
        // A later start record replaces an earlier one.
        image.start = static_cast<std::uint16_t>(start);
        return true;
    }

    // The 16-bit field at bytes[at], high byte first, and its digits.
    std::uint32_t Word(std::size_t at) const { return static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1]); }
    std::string WordText(std::size_t at) const { return Hex4Text(static_cast<std::int32_t>(Word(at))); }

    // What the last extended address record adds to the records' own.
    std::uint32_t base_ = 0;
};

// count must not exceed DataBytesPerRecord, or the digits run past the end of record.
void AppendRecord(std::string& text, std::uint8_t type, std::uint16_t address, const std::uint8_t* bytes,
                  std::size_t count)
{
    // The mark, two digits for each of 21 bytes and the line feed: 1 + 42 + 1 = 44 characters,
    // with no terminating null.
    char record[1 + 2 * (1 + FieldBytes + DataBytesPerRecord) + 1];
    char* out = record;
    *out++ = Mark;
    out = PutHex2(out, static_cast<std::uint8_t>(count));
    out = PutHex4(out, address);
    out = PutHex2(out, type);
    // PutHexBytes adds the data to this sum. The bytes 01 02 at $0200 give 2 + 2 + 0 + 0 + 3 = 7,
    // so the checksum is F9.
    std::int32_t sum = static_cast<std::int32_t>(count) + (address >> 8) + (address & 0xFF) + type;
    out = hexrun::PutHexBytes(out, bytes, count, sum);
    out = PutHex2(out, static_cast<std::uint8_t>(-sum));
    *out++ = '\n';
    text.append(record, out);
}

// Needs a line that is not empty, which EveryLineIs ensures. The count and the checksum are not
// compared, so a damaged record can still be recognized.
bool IsRecord(std::string_view line)
{
    return line.front() == Mark && LooksLikeRecordBytes(line.substr(1), 2 * (1 + FieldBytes));
}

}  // namespace

bool ReadIntelHexText(std::string_view text, const std::string& name, MemoryImage& image, std::string& failure)
{
    return Reader(name, image, failure).Read(text);
}

bool WriteIntelHexText(const MemoryImage& image, std::string& text, std::string& failure)
{
    if (image.Empty()) {
        failure = EmptyImageFailure;
        return false;
    }
    // An upper bound: a block adds at most two short records, one before the wrap to $0000 and one
    // at its end. The last 2 are the start and end records.
    const std::size_t records = image.ByteCount() / DataBytesPerRecord + image.Blocks().size() * 2 + 2;
    text.reserve(text.size() + 2 * image.ByteCount() + records * (1 + 2 * (1 + FieldBytes) + 1));
    ForEachRecord(image, DataBytesPerRecord, [&](std::uint16_t address, const std::uint8_t* bytes, std::size_t count) {
        AppendRecord(text, Data, address, bytes, count);
    });
    if (image.start) {
        // The record holds 32 bits, so the upper half is 0: $0200 becomes 00 00 02 00.
        const std::uint8_t start[4] = {0, 0, static_cast<std::uint8_t>(*image.start >> 8),
                                       static_cast<std::uint8_t>(*image.start)};
        AppendRecord(text, StartLinear, 0, start, sizeof start);
    }
    text += EndRecord;
    text += '\n';
    return true;
}

bool RecognizesIntelHex(std::string_view text)
{
    return EveryLineIs(text, IsRecord);
}

bool ReadIntelHexFile(const std::string& path, const ReadOptions&, MemoryImage& image, std::vector<std::string>&,
                      std::string& failure)
{
    std::string text;
    return ReadWholeFile(path, FileMode::Read, text, failure) && ReadIntelHexText(text, path, image, failure);
}

bool WriteIntelHexFile(const MemoryImage& image, const std::string& path, const WriteOptions&,
                       std::vector<std::string>& notes, std::string& failure)
{
    std::string text;
    // The text is complete before the file is written, so an empty image is refused without
    // touching path.
    return WriteIntelHexText(image, text, failure) && WriteWholeFile(text, path, KindOfPath(path).createFailure, notes, failure);
}

}  // namespace zelto
