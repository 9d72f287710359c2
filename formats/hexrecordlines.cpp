/*
 * Turns a text of hex-digit records into runs of bytes in a memory image, and cuts an image into
 * record-sized pieces for writing. RecordReader::Read draws trimmed lines from Lines and hands
 * each to the derived Take. Parse fills bytes, which Sum and CheckSum then read, so a record has
 * to be parsed before it is checked. AddBytes gathers adjoining records in run_, and PlaceRun
 * moves a finished run into the image, the last one when Read has seen the end record.
 */
#include "formats/hexrecordlines.h"

#include <algorithm>
#include <array>

namespace zelto::hexrecords {

namespace {

// Lies above the digit values 0 to 15, so a look-up tells digits from other characters.
constexpr std::uint8_t NoDigit = 0xFF;

// Either case: the tools that write these files differ.
constexpr std::array<std::uint8_t, 256> DigitValue = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = c >= '0' && c <= '9'   ? static_cast<std::uint8_t>(c - '0')
                                             : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                                             : c >= 'a' && c <= 'f' ? static_cast<std::uint8_t>(c - 'a' + 10)
                                                                    : NoDigit;
    }
    return table;
}();

constexpr char EndOfText[] = "\x1A";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// A character for a message: itself where it shows, else its code.
std::string CharacterText(char c)
{
    // Where char is signed, a byte from $80 up would be negative and index digits out of range.
    const auto code = static_cast<unsigned char>(c);
    if (code > ' ' && code < 0x7F)
        return std::string("'") + c + "'";
    constexpr const char* digits = "0123456789ABCDEF";
    return std::string("character $") + digits[code >> 4] + digits[code & 0x0F];
}

// Leaves the quote open: the caller adds the mark and the closing quote, as in "1 digit follows
// ':'".
std::string DigitsFollowText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " digit follows '" : " digits follow '");
}

}  // namespace

// line is a view into the text given to the constructor and is valid no longer than that text.
// Blank lines come back as empty views and are counted, so the numbers match the file's.
bool Lines::Next(std::string_view& line)
{
    if (rest_.empty())
        return false;
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    // npos + 1 would wrap to 0 and give the same text again, so a last line without a line end
    // empties rest_ explicitly.
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    ++number_;
    return true;
}

// Checks the characters, then the least length, then the exact length. bytes is filled only after
// all three, so a refused record leaves it as it was.
std::optional<std::string> ParseRecordBytes(std::string_view digits, std::string_view mark, std::size_t extra,
                                            std::size_t shortest, std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (DigitValue[static_cast<unsigned char>(digits[i])] == NoDigit) {
            // After a mark of one character, a bad first digit (i = 0) is at column 2.
            return CharacterText(digits[i]) + " at column " + std::to_string(mark.size() + i + 1) +
                   " is no hex digit";
        }
    }
    // Keeps digits[0] and digits[1] below in range, provided shortest is at least 1.
    if (digits.size() < 2 * shortest) {
        return DigitsFollowText(digits.size()) + std::string(mark) + "', fewer than the " +
               std::to_string(2 * shortest) + " of the shortest record";
    }
    const auto count = static_cast<std::uint8_t>(DigitValue[static_cast<unsigned char>(digits[0])] << 4 |
                                                 DigitValue[static_cast<unsigned char>(digits[1])]);
    // The 1 is the count byte itself. A count of 10 (16 bytes) with extra 4 needs 2 * (1 + 16 + 4)
    // = 42 digits. needed is even, so an odd number of digits is refused here too.
    const std::size_t needed = 2 * (1 + count + extra);
    if (digits.size() != needed) {
        return DigitsFollowText(digits.size()) + std::string(mark) + "'; the count " +
               std::string(digits.substr(0, 2)) + " calls for " + std::to_string(needed);
    }
    bytes.resize(needed / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(DigitValue[static_cast<unsigned char>(digits[2 * i])] << 4 |
                                             DigitValue[static_cast<unsigned char>(digits[2 * i + 1])]);
    }
    return std::nullopt;
}

// minimum counts digits, whereas the shortest of ParseRecordBytes counts bytes.
bool LooksLikeRecordBytes(std::string_view digits, std::size_t minimum)
{
    if (digits.size() % 2 != 0 || digits.size() < minimum)
        return false;
    for (const char c : digits) {
        if (DigitValue[static_cast<unsigned char>(c)] == NoDigit)
            return false;
    }
    return true;
}

bool EveryLineIs(std::string_view text, bool (*isRecord)(std::string_view line))
{
    Lines lines(text);
    std::string_view line;
    bool any = false;
    while (lines.Next(line)) {
        if (line.empty())
            continue;
        if (!isRecord(line))
            return false;
        any = true;
    }
    return any;
}

std::string MarkFailure(char mark, char found)
{
    return std::string("a record starts with '") + mark + "', this line with " + CharacterText(found);
}

std::string AddressText(std::uint64_t address)
{
    std::string digits;
    // Goes on past the highest digit until there are four: 0x2A gives $002A, 0x10000 gives $10000.
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[address & 0x0F]);
        address >>= 4;
    } while (address != 0 || digits.size() < 4);
    return "$" + digits;
}

std::string BeyondMemoryText(std::uint64_t address)
{
    return AddressText(address) + ", beyond the board's 64 KiB";
}

std::string StartBeyondFailure(std::uint64_t address, const std::string& given)
{
    return "start address " + (given.empty() ? "" : given + " is ") + BeyondMemoryText(address);
}

// name, image and failure are kept as references and endRecord as a pointer, so what they refer to
// must outlive the reader.
RecordReader::RecordReader(const std::string& name, const char* endRecord, MemoryImage& image, std::string& failure)
    : image(image), name_(name), endRecord_(endRecord), failure_(failure)
{
}

bool RecordReader::Read(std::string_view text)
{
    Lines lines(text);
    std::string_view line;
    std::optional<int> endLine;
    while (lines.Next(line)) {
        if (line.empty())
            continue;
        // Set before Take, because Fail and AddBytes read the line's number from here.
        number = lines.Number();
        // CP/M and DOS tools end a text file with Ctrl+Z.
        if (endLine && line.find_first_not_of(EndOfText) == std::string_view::npos)
            continue;
        if (endLine)
            return Fail("a record after the end record of line " + std::to_string(*endLine));
        bool ended = false;
        if (!Take(line, ended))
            return false;
        if (ended)
            endLine = number;
    }
    if (!endLine) {
        const int count = lines.Number();
        failure_ = name_ + " ends after " + std::to_string(count) + (count == 1 ? " line" : " lines") +
                   " without an end record (" + endRecord_ + ")";
        return false;
    }
    // No further record pushes out the last run, so it is placed here, and a refusal still fails
    // the read.
    return PlaceRun();
}

bool RecordReader::Fail(const std::string& text)
{
    failure_ = name_ + " line " + std::to_string(number) + ": " + text;
    return false;
}

bool RecordReader::Parse(std::string_view digits, std::string_view mark, std::size_t extra, std::size_t shortest)
{
    const std::optional<std::string> problem = ParseRecordBytes(digits, mark, extra, shortest, bytes);
    return !problem || Fail(*problem);
}

bool RecordReader::CheckSum(std::uint8_t expected)
{
    // Needs a successful Parse before it: back() on an empty vector is undefined.
    const std::uint8_t found = bytes.back();
    if (found == expected)
        return true;
    constexpr const char* digits = "0123456789ABCDEF";
    return Fail(std::string("checksum ") + digits[found >> 4] + digits[found & 0x0F] + ", the record sums to " +
                digits[expected >> 4] + digits[expected & 0x0F]);
}

std::uint8_t RecordReader::Sum() const
{
    std::uint8_t sum = 0;
    // Written as i + 1 < size() because size() - 1 would wrap round for an empty record.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return sum;
}

bool RecordReader::AddBytes(std::uint64_t address, const std::uint8_t* data, std::size_t count)
{
    // A record without data is held to the address limit as well.
    if (count <= 1 && address >= AddressSpaceBytes)
        return Fail("address " + BeyondMemoryText(address));
    // 16 bytes at $FFF8 would end at $10007 and are refused: a single record may not wrap, though
    // a run of records may.
    if (address + count > AddressSpaceBytes)
        return Fail(std::to_string(count) + " bytes at " + AddressText(address) + " run to " +
                    BeyondMemoryText(address + count - 1));
    if (count == 0)
        return true;
    // A run that ends at $FFFF gives $10000 % $10000 = 0, so a record at $0000 extends it. The
    // test for empty keeps a first record at $0000 from joining a run that has no line number yet.
    if (!run_.empty() && (runAddress_ + run_.size()) % AddressSpaceBytes == address) {
        run_.insert(run_.end(), data, data + count);
        return true;
    }
    if (!PlaceRun())
        return false;
    runAddress_ = static_cast<std::uint16_t>(address);
    run_.assign(data, data + count);
    runLine_ = number;
    return true;
}

bool RecordReader::PlaceRun()
{
    const std::string origin = name_ + " line " + std::to_string(runLine_);
    if (std::optional<std::string> refusal = image.Add(runAddress_, run_.data(), run_.size(), origin)) {
        failure_ = *refusal;
        return false;
    }
    run_.clear();
    return true;
}

// A block of 20 bytes at $FFFA with maxBytes 16 comes as 6 bytes at $FFFA, then 14 at $0000.
// maxBytes must be above 0, or the loop never advances.
void ForEachRecord(const MemoryImage& image, std::size_t maxBytes,
                   const std::function<void(std::uint16_t address, const std::uint8_t* bytes, std::size_t count)>& take)
{
    for (const MemoryBlock& block : image.Blocks()) {
        std::uint32_t address = block.address;
        for (std::size_t done = 0; done < block.bytes.size();) {
            const std::size_t toWrap = AddressSpaceBytes - address;
            const std::size_t count = std::min({maxBytes, block.bytes.size() - done, toWrap});
            take(static_cast<std::uint16_t>(address), block.bytes.data() + done, count);
            done += count;
            address = (address + static_cast<std::uint32_t>(count)) % AddressSpaceBytes;
        }
    }
}

}  // namespace zelto::hexrecords
