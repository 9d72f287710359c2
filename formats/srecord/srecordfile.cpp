/*
 * Turns lines of S-records into a memory image and an image into such lines. When reading, Reader
 * takes one line at a time, checks it in full and only then lets it change the image; a start
 * record ends the reading. When writing, a header, the data records, one count record and a start
 * record go out in that order, each built by AppendRecord. The table of types serves both the
 * reader and the test that recognizes the format.
 */
#include "formats/srecord/srecordfile.h"

#include "files/filemessages.h"
#include "files/lastcomponent.h"
#include "files/wholefile.h"
#include "formats/hexrecordlines.h"
#include "formats/hexrun.h"
#include "formats/hextext.h"

#include <array>

namespace zelto {

namespace {

using namespace hexrecords;

constexpr char Mark = 'S';
constexpr const char* EndRecords = "S7, S8 or S9";
constexpr std::size_t DataBytesPerRecord = 32;
// A record's count takes in its address and checksum.
constexpr std::size_t MaxRecordBytes = 0xFF - 2 - 1;

// Decides what Take does with the address field: a header's is ignored, data goes to it, a count
// record holds the number of data records there, and a start record the start address.
enum class Role { Header, Data, Count, Start };

struct RecordType {
    Role role;
    std::size_t addressBytes;
};

// S0 to S9; S4 is none.
constexpr std::array<std::optional<RecordType>, 10> Types{{
    RecordType{Role::Header, 2},
    RecordType{Role::Data, 2},
    RecordType{Role::Data, 3},
    RecordType{Role::Data, 4},
    std::nullopt,
    RecordType{Role::Count, 2},
    RecordType{Role::Count, 3},
    RecordType{Role::Start, 4},
    RecordType{Role::Start, 3},
    RecordType{Role::Start, 2},
}};

// Looks at the second character only, so both callers test for the 'S' themselves. A line of one
// character, a character that is no digit and S4 all give nothing.
std::optional<RecordType> TypeOf(std::string_view line)
{
    if (line.size() < 2 || line[1] < '0' || line[1] > '9')
        return std::nullopt;
    return Types[static_cast<std::size_t>(line[1] - '0')];
}

// The header's bytes as a line of the log: the padding at its end goes,
// and what does not show becomes '.'.
std::string HeaderText(const std::uint8_t* bytes, std::size_t count)
{
    // The test of count comes first, so a header of nothing but padding stops at 0 instead of
    // reading before the array.
    while (count > 0 && (bytes[count - 1] == 0 || bytes[count - 1] == ' '))
        --count;
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += bytes[i] >= ' ' && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    return text;
}

// Carries the number of data records and the header's line from one line to the next, so each text
// needs a Reader of its own.
class Reader : public RecordReader {
public:
    Reader(const std::string& name, MemoryImage& image, std::string& failure)
        : RecordReader(name, EndRecords, image, failure)
    {
    }

private:
    bool Take(std::string_view line, bool& ended) override
    {
        if (line.front() != Mark)
            return Fail(MarkFailure(Mark, line.front()));
        const std::string_view mark = line.substr(0, 2);
        const std::optional<RecordType> type = TypeOf(line);
        if (!type)
            return Fail("record type " + std::string(mark) + " is none of the S-records' (S0 to S3, S5 to S9)");
        // Address and checksum, and the data of the types that have them.
        const std::size_t fields = type->addressBytes + 1;
        // The type sets the least length: an S1 line needs a count, two address bytes and a
        // checksum, 1 + 3 = 4 bytes or eight digits.
        if (!Parse(line.substr(2), mark, 0, 1 + fields))
            return false;
        const std::uint8_t count = bytes[0];
        // Count and start records carry no data, so their count is exact: 03 for S5 and S9, 04 for
        // S6 and S8, 05 for S7.
        if (type->role != Role::Data && type->role != Role::Header && count != fields) {
            return Fail("the count of an " + std::string(mark) + " record is " +
                        Hex2Text(static_cast<std::uint8_t>(fields)) + ", this one's " + Hex2Text(count));
        }
        if (!CheckSum(static_cast<std::uint8_t>(~Sum())))
            return false;
        // High byte first: 01 23 45 in an S2 record gives 0x012345. The four bytes of an S3 or S7
        // fit uncut, so a too large address is still visible to the checks below.
        std::uint64_t address = 0;
        for (std::size_t i = 0; i < type->addressBytes; ++i)
            address = address << 8 | bytes[1 + i];
        const std::uint8_t* data = bytes.data() + 1 + type->addressBytes;
        // A count of 0x13 in an S1 record leaves 19 - 3 = 16 data bytes.
        const std::size_t dataCount = count - fields;
        switch (type->role) {
        case Role::Header:
            if (headerLine_)
                return Fail("a second header record (the first is on line " + std::to_string(*headerLine_) + ")");
            // Noted even when the header's text turns out empty, so a blank header also rules out
            // a second one.
            headerLine_ = number;
            if (std::string text = HeaderText(data, dataCount); !text.empty())
                image.header = std::move(text);
            return true;
        case Role::Data:
            // Records without data bytes count too, since the count records number records and not
            // bytes.
            ++dataRecords_;
            return AddBytes(address, data, dataCount);
        case Role::Count:
            return address == dataRecords_ ||
                   Fail("the count record names " + std::to_string(address) + " data records, the file has " +
                        std::to_string(dataRecords_) + " before it");
        case Role::Start:
            // Must come before the cast to 16 bits, which would turn 0x10000 into 0.
            if (address >= AddressSpaceBytes)
                return Fail(StartBeyondFailure(address));
            // 0000 is what a writer puts there when the program names no
            // start: the record must carry an address all the same.
            if (address != 0)
                image.start = static_cast<std::uint16_t>(address);
            ended = true;
            return true;
        }
        return true;
    }

    std::uint64_t dataRecords_ = 0;
    std::optional<int> headerLine_;
};

// A record of a type with an address of addressBytes (2 to 4).
void AppendRecord(std::string& text, char type, std::size_t addressBytes, std::uint32_t address,
                  const std::uint8_t* bytes, std::size_t count)
{
    // Room for the mark and type, two digits for each byte of the longest record, and the line
    // end. No terminator is needed, as append takes the range from record to out.
    char record[2 + 2 * (1 + 4 + MaxRecordBytes + 1) + 1];
    char* out = record;
    *out++ = Mark;
    *out++ = type;
    // Has to fit one byte: with two address bytes, 252 data bytes give 2 + 252 + 1 = 255. The
    // title is cut to that length, and data records stop at 32 bytes.
    const auto length = static_cast<std::uint8_t>(addressBytes + count + 1);
    out = PutHex2(out, length);
    std::int32_t sum = length;
    // Counts down from the high byte and ends after i = 0, without the unsigned index ever being
    // compared below zero: $0200 in two bytes goes out as 02, then 00.
    for (std::size_t i = addressBytes; i-- > 0;) {
        const auto byte = static_cast<std::uint8_t>(address >> (8 * i));
        out = PutHex2(out, byte);
        sum += byte;
    }
    out = hexrun::PutHexBytes(out, bytes, count, sum);
    // Only the low eight bits of the complement are kept. A start record for 0000 sums to 03, so
    // its checksum is FC and the line is S9030000FC.
    out = PutHex2(out, static_cast<std::uint8_t>(~sum));
    *out++ = '\n';
    text.append(record, out);
}

bool IsRecord(std::string_view line)
{
    const std::optional<RecordType> type = TypeOf(line);
    return line.front() == Mark && type && LooksLikeRecordBytes(line.substr(2), 2 * (1 + type->addressBytes + 1));
}

}  // namespace

bool ReadSRecordText(std::string_view text, const std::string& name, MemoryImage& image, std::string& failure)
{
    return Reader(name, image, failure).Read(text);
}

bool WriteSRecordText(const MemoryImage& image, const std::string& title, std::size_t addressBytes, std::string& text,
                      std::string& failure)
{
    // S1 with S9, S2 with S8, S3 with S7.
    const char dataType = static_cast<char>('0' + addressBytes - 1);
    const char startType = static_cast<char>('9' - (addressBytes - 2));
    if (image.Empty()) {
        failure = EmptyImageFailure;
        return false;
    }
    // Allows each block one partly filled record and one more for a split, plus 3 for header,
    // count and start. A block of 40 bytes gives 1 + 2 + 3 = 6, where five are written. It sizes
    // the reservation only; text still grows when wider addresses need more.
    const std::size_t records = image.ByteCount() / DataBytesPerRecord + image.Blocks().size() * 2 + 3;
    text.reserve(text.size() + 2 * image.ByteCount() + records * (2 + 2 * (1 + 2 + 1) + 1) + 2 * title.size());
    AppendRecord(text, '0', 2, 0, reinterpret_cast<const std::uint8_t*>(title.data()),
                 std::min(title.size(), MaxRecordBytes));
    std::size_t dataRecords = 0;
    // The addresses have 16 bits whatever the width asked for, so the upper address bytes of S2
    // and S3 records come out as 00.
    ForEachRecord(image, DataBytesPerRecord, [&](std::uint16_t address, const std::uint8_t* bytes, std::size_t count) {
        AppendRecord(text, dataType, addressBytes, address, bytes, count);
        ++dataRecords;
    });
    // At most one record a byte of the 64 KiB, a block's split at $FFFF
    // aside: the 16 bits of S5 hold the count.
    AppendRecord(text, '5', 2, static_cast<std::uint16_t>(dataRecords), nullptr, 0);
    AppendRecord(text, startType, addressBytes, image.start.value_or(0), nullptr, 0);
    return true;
}

bool RecognizesSRecords(std::string_view text)
{
    return EveryLineIs(text, IsRecord);
}

bool ReadSRecordFile(const std::string& path, const ReadOptions&, MemoryImage& image, std::vector<std::string>&,
                     std::string& failure)
{
    std::string text;
    return ReadWholeFile(path, FileMode::Read, text, failure) && ReadSRecordText(text, path, image, failure);
}

bool WriteSRecordFile(const MemoryImage& image, const std::string& path, const WriteOptions&,
                      std::vector<std::string>& notes, std::string& failure)
{
    const std::string title = path.substr(SplitLastComponent(path).start);
    // The extensions that name an address width get it: S2 records in an
    // .s28, S3 in an .s37; S1 in every other.
    const std::string tag = TypeTagOf(path);
    const std::size_t addressBytes = tag == "S28" ? 3 : tag == "S37" ? 4 : 2;
    std::string text;
    // The file is touched only once the whole text exists, so an empty image fails before anything
    // is written to path.
    return WriteSRecordText(image, title, addressBytes, text, failure) &&
           WriteWholeFile(text, path, KindOfPath(path).createFailure, notes, failure);
}

}  // namespace zelto
