#pragma once

#include "formats/memoryimage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What Intel HEX and S-records share: a text of one record a line, each a
// mark and then bytes as hex digits of either case, the last a checksum;
// the lines' messages; and the split of an image into records whose
// addresses stay below $10000.
namespace zelto::hexrecords {

// The lines of a text one at a time, numbered from 1, without their line
// ends (LF or CR LF) and the blanks at their ends.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    // The next line; false after the last.
    bool Next(std::string_view& line);
    // The number of the line that Next gave last.
    int Number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

// A kind's reader: it takes the records line by line into an image, up to
// the end record, and refuses a record after it and a text without it.
class RecordReader {
public:
    virtual ~RecordReader() = default;
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Reads text; false, with the failure set, at the first fault.
    bool Read(std::string_view text);

protected:
    // name stands for the file in the messages; endRecord is the end
    // record's text in them.
    RecordReader(const std::string& name, const char* endRecord, MemoryImage& image, std::string& failure);

    // Takes the record line, neither blank nor after the end record; sets
    // ended at the end record. False when it calls Fail.
    virtual bool Take(std::string_view line, bool& ended) = 0;

    // Sets the failure to text about the current line; returns false.
    bool Fail(const std::string& text);

    // Parses the digits of the current record into bytes (ParseRecordBytes).
    bool Parse(std::string_view digits, std::string_view mark, std::size_t extra, std::size_t shortest);
    // Checks the record's last byte against expected, made from Sum().
    bool CheckSum(std::uint8_t expected);
    // The sum of the record's bytes but the checksum, in 8 bits.
    std::uint8_t Sum() const;

    // Places the record's count bytes at address. False, with the failure
    // set, when they would run past $FFFF. Records that follow on, also
    // from $FFFF to $0000, make one run, which goes into the image when
    // another begins; a run that overlaps a block already there is
    // refused, naming both ranges and the lines they begin on.
    bool AddBytes(std::uint64_t address, const std::uint8_t* bytes, std::size_t count);

    MemoryImage& image;
    // The bytes of the current record, its number.
    std::vector<std::uint8_t> bytes;
    int number = 0;

private:
    // Places the run of records read so far in the image.
    bool PlaceRun();

    const std::string& name_;
    const char* endRecord_;
    std::string& failure_;
    std::uint16_t runAddress_ = 0;
    std::vector<std::uint8_t> run_;
    int runLine_ = 0;
};

// The bytes of a record's digits, the first of them its count. Each
// character must be a digit, and there must be as many as the count
// calls for: the count's bytes and extra more (the fields around them),
// and at least shortest bytes in all. mark stands for what the digits
// follow in the message. Returns why not.
std::optional<std::string> ParseRecordBytes(std::string_view digits, std::string_view mark, std::size_t extra,
                                            std::size_t shortest, std::vector<std::uint8_t>& bytes);

// Whether digits would pass ParseRecordBytes but for the count: hex digits,
// an even number of them, at least minimum.
bool LooksLikeRecordBytes(std::string_view digits, std::size_t minimum);

// Whether text holds at least one record and every line is blank or one of
// a kind's records.
bool EveryLineIs(std::string_view text, bool (*isRecord)(std::string_view line));

// The messages shared by the kinds.
std::string MarkFailure(char mark, char found);
// What stands at address past the board's memory: "$10000, beyond the
// board's 64 KiB".
std::string BeyondMemoryText(std::uint64_t address);
// A start address record that names address, beyond the board's memory;
// given is how the record gives it, when that is not the address itself.
std::string StartBeyondFailure(std::uint64_t address, const std::string& given = {});

// A value of the file as "$" and at least four digits.
std::string AddressText(std::uint64_t address);

// Each of the image's blocks in pieces of at most maxBytes, none running
// past $FFFF: a block that runs on to $0000 is split there.
void ForEachRecord(const MemoryImage& image, std::size_t maxBytes,
                   const std::function<void(std::uint16_t address, const std::uint8_t* bytes, std::size_t count)>& take);

}  // namespace zelto::hexrecords
