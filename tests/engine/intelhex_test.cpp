/*
 * Checks the reading, writing and recognizing of Intel HEX text. Cases are built mostly from
 * Record(), which works out lengths and checksums on its own, with a few records spelled out in
 * full as a check that does not depend on it. The reader is given text that must load into
 * expected blocks and text that must fail with an exact message. The writer's output is then
 * compared as text, and finally fed back to the reader. The last tests go through real files,
 * where the kind is chosen from the path or guessed from the content.
 */
#include "convert/lookalike.h"
#include "formats/intelhex/intelhexfile.h"
#include "imageblocks.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelto {
namespace {

using test::Block;
using test::BlocksOf;
using test::HexDigits;
using test::ImageOf;
using namespace std::string_literals;

// A record with its checksum, made here from the format's definition.
std::string Record(int type, std::uint16_t address, const std::string& data)
{
    // The count is a single byte, so data may hold at most 255 bytes. The braces build the string
    // from a list of chars, which keeps zero bytes such as the high half of a low address.
    const std::string fields = std::string{static_cast<char>(data.size()), static_cast<char>(address >> 8),
                                           static_cast<char>(address & 0xFF), static_cast<char>(type)} +
                               data;
    // Appended piece by piece: MinGW's GCC 12 warns wrongly of overlaps in
    // a chain of + here.
    std::string record = ":";
    record += HexDigits(fields);
    // The checksum is the two's complement of the sum of the other bytes, so that a whole record
    // sums to 0 modulo 256. For Record(0, 0x0200, "ab") the fields 02 02 00 00 61 62 sum to C7 and
    // the checksum is 39.
    record += HexDigits(static_cast<std::uint8_t>(-test::ByteSum(fields)), 2);
    record += "\n";
    return record;
}

const std::string End = ":00000001FF\n";
// The s suffix keeps the length of the literal: as a plain C string Code would stop after three
// bytes, and Vectors, which begins with a zero, would be empty.
const std::string Code = "\xA9\x01\x8D\x00\x17\x4C\x00\x02"s;
const std::string Vectors = "\x00\x02\x00\x02\x00\x02"s;

// An input that must be accepted. An empty start means that the image must come out without a
// start address, which differs from a start of $0000.
struct Good {
    const char* what;
    std::string text;
    std::vector<Block> blocks;
    std::optional<std::uint16_t> start;
};

TEST(IntelHexReader, TakesTheRecordsIntoBlocks)
{
    // Spelled out in full, so that this case does not rest on Record(). The first record's bytes
    // before its checksum sum to 1A6; the low byte A6 negated gives 5A.
    const std::string twoBlocks = ":08020000A9018D00174C00025A\n:0617FA00000200020002E3\n" + End;
    std::string crlfLower;
    for (const char c : twoBlocks) {
        // Each line end turns into trailing blanks, a CR LF and a further empty line, so one pass
        // covers all three.
        if (c == '\n')
            crlfLower += "  \r\n\r\n";
        else
            crlfLower += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    // A segment is multiplied by 16 and added to the record's address: 0100 with 0010 gives $1010,
    // and 0FFF with 000F gives $FFFF, the highest address allowed. The start 0010:0005 becomes
    // $0105 in the same way. Two records may meet across $FFFF and $0000, though one record may
    // not cross it, as the refusals below show. Blocks are expected in address order whatever the
    // order of the records, and a record without bytes makes no block.
    for (const Good& good : {
             Good{"two blocks, as 64tass writes them", twoBlocks, {{0x0200, Code}, {0x17FA, Vectors}}, {}},
             Good{"lower case, CR LF, blanks and blank lines", crlfLower + "\n \t\n", {{0x0200, Code}, {0x17FA, Vectors}},
                  {}},
             Good{"a CP/M end of text after the end record", twoBlocks + "\x1A\x1A", {{0x0200, Code}, {0x17FA, Vectors}},
                  {}},
             Good{"adjacent records backwards make one block", Record(0, 0x0202, "cd") + Record(0, 0x0200, "ab") + End,
                  {{0x0200, "abcd"}}, {}},
             Good{"records that follow on make one block",
                  Record(0, 0x0200, "ab") + Record(0, 0x0202, "cd") + Record(0, 0x0300, "e") + End,
                  {{0x0200, "abcd"}, {0x0300, "e"}},
                  {}},
             Good{"records that run on from $FFFF to $0000 make one block",
                  Record(0, 0xFFF8, "12345678") + Record(0, 0x0000, "ab") + End,
                  {{0xFFF8, "12345678ab"}},
                  {}},
             Good{"records out of order", Record(0, 0x0300, "e") + Record(0, 0x0200, "ab") + End,
                  {{0x0200, "ab"}, {0x0300, "e"}},
                  {}},
             Good{"a segment within the 64 KiB", Record(2, 0, "\x01\x00"s) + Record(0, 0x0010, "x") + End,
                  {{0x1010, "x"}},
                  {}},
             Good{"the last byte of the memory", Record(2, 0, "\x0F\xFF"s) + Record(0, 0x000F, "z") + End,
                  {{0xFFFF, "z"}},
                  {}},
             Good{"an upper address of 0000", Record(4, 0, "\x00\x00"s) + Record(0, 0x1234, "y") + End,
                  {{0x1234, "y"}},
                  {}},
             Good{"a linear start address", Record(0, 0x0200, "a") + Record(5, 0, "\x00\x00\x02\x00"s) + End,
                  {{0x0200, "a"}},
                  0x0200},
             Good{"a segment start address, CS * 16 + IP",
                  Record(0, 0x0200, "a") + Record(3, 0, "\x00\x10\x00\x05"s) + End,
                  {{0x0200, "a"}},
                  0x0105},
             Good{"a data record without bytes", Record(0, 0x0200, "") + End, {}, {}},
         }) {
        MemoryImage image;
        std::string failure;
        // A failed read ends the whole test here, since the comparisons below would say nothing
        // about a half-read image.
        ASSERT_TRUE(ReadIntelHexText(good.text, "p.hex", image, failure)) << good.what << ": " << failure;
        EXPECT_EQ(BlocksOf(image), good.blocks) << good.what;
        EXPECT_EQ(image.start, good.start) << good.what;
    }
}

TEST(IntelHexReader, RefusesNamingTheLineAndTheValues)
{
    const std::string data = Record(0, 0x0200, Code);
    // Blank lines count in line numbers, and columns count from 1 with the colon included. A count
    // of 08 calls for 10 + 2 * 8 = 26 digits. Segment 1000 is refused at its own record, because
    // even its first byte would lie at $10000, while 0FFF passes and only the data record at 0010
    // after it fails: $FFF0 + $10 = $10000. Literals are split after \x01 because the escape would
    // otherwise take in the hex digits that follow.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {":08020000A9018D00174C00025B\n" + End, "p.hex line 1: checksum 5B, the record sums to 5A"},
             {data + ":08020000A9018D0017" "4G00025A\n" + End, "p.hex line 2: 'G' at column 21 is no hex digit"},
             {data + ":0802000\x01" "A9018D00174C00025A\n" + End,
              "p.hex line 2: character $01 at column 9 is no hex digit"},
             {":0000\n" + End, "p.hex line 1: 4 digits follow ':', fewer than the 10 of the shortest record"},
             {":\n" + End, "p.hex line 1: 0 digits follow ':', fewer than the 10 of the shortest record"},
             {":08020000A9018D00174C00\n" + End, "p.hex line 1: 22 digits follow ':'; the count 08 calls for 26"},
             {":08020000A9018D00174C00025A00\n" + End,
              "p.hex line 1: 28 digits follow ':'; the count 08 calls for 26"},
             {":08020000A9018D00174C00025\n" + End, "p.hex line 1: 25 digits follow ':'; the count 08 calls for 26"},
             {" " + data + End, "p.hex line 1: a record starts with ':', this line with character $20"},
             {"S10B0200A9018D00174C000256\n" + End, "p.hex line 1: a record starts with ':', this line with 'S'"},
             {data + "\n" + Record(6, 0, "") + End, "p.hex line 3: record type 06 is none of Intel HEX's (00 to 05)"},
             {Record(4, 0, "\x00\x00\x00"s) + End, "p.hex line 1: a record of type 04 holds 2 bytes, this one 3"},
             {data + Record(1, 0, "x"), "p.hex line 2: a record of type 01 holds 0 bytes, this one 1"},
             {Record(5, 0, "\x00\x02\x00"s) + End, "p.hex line 1: a record of type 05 holds 4 bytes, this one 3"},
             {data + End + "\n" + data, "p.hex line 4: a record after the end record of line 2"},
             {data + End + "junk\n", "p.hex line 3: a record after the end record of line 2"},
             {data + "\n", "p.hex ends after 2 lines without an end record (:00000001FF)"},
             {data, "p.hex ends after 1 line without an end record (:00000001FF)"},
             {"", "p.hex ends after 0 lines without an end record (:00000001FF)"},
             {Record(2, 0, "\x10\x00"s) + End,
              "p.hex line 1: segment 1000 places the records at $10000, beyond the board's 64 KiB"},
             {Record(4, 0, "\x00\x01"s) + End,
              "p.hex line 1: upper address 0001 places the records at $10000, beyond the board's 64 KiB"},
             {Record(0, 0xFFF8, std::string(16, 'x')) + End,
              "p.hex line 1: 16 bytes at $FFF8 run to $10007, beyond the board's 64 KiB"},
             {Record(2, 0, "\x0F\xFF"s) + Record(0, 0x0010, "x") + End,
              "p.hex line 2: address $10000, beyond the board's 64 KiB"},
             {Record(2, 0, "\x0F\x00"s) + Record(0, 0xFFFF, "xy") + End,
              "p.hex line 2: 2 bytes at $1EFFF run to $1F000, beyond the board's 64 KiB"},
             {Record(3, 0, "\x10\x00\x00\x05"s) + End,
              "p.hex line 1: start address 1000:0005 is $10005, beyond the board's 64 KiB"},
             {Record(5, 0, "\x00\x01\x00\x00"s) + End,
              "p.hex line 1: start address $10000, beyond the board's 64 KiB"},
             {data + Record(0, 0x0204, "abcdefgh") + End,
              "$0204-$020B from p.hex line 2 overlaps $0200-$0207 from p.hex line 1"},
         }) {
        MemoryImage image;
        std::string failure;
        EXPECT_FALSE(ReadIntelHexText(text, "p.hex", image, failure)) << text;
        // The whole message is compared, so any change to the reader's wording has to be made here
        // too.
        EXPECT_EQ(failure, message) << text;
    }
}

TEST(IntelHexWriter, WritesSixteenBytesARecordThenTheStartAndTheEnd)
{
    MemoryImage image = ImageOf({{0x0200, std::string(40, '\x11')}, {0x17FA, Vectors}});
    std::string text;
    std::string failure;
    ASSERT_TRUE(WriteIntelHexText(image, text, failure)) << failure;
    // The 40 bytes are cut into 16, 16 and 8 at $0200, $0210 and $0220. The second block starts a
    // record of its own instead of filling up the short one.
    EXPECT_EQ(text, Record(0, 0x0200, std::string(16, '\x11')) + Record(0, 0x0210, std::string(16, '\x11')) +
                        Record(0, 0x0220, std::string(8, '\x11')) + ":0617FA00000200020002E3\n" + End);

    image.start = 0x0200;
    text.clear();
    ASSERT_TRUE(WriteIntelHexText(image, text, failure));
    // The start goes out as a type 05 record between the data and the end record. Only the tail is
    // compared, as the data records were checked above.
    EXPECT_TRUE(text.ends_with(":0617FA00000200020002E3\n:0400000500000200F5\n" + End)) << text;
}

// A record's address never runs past FFFF: a block that wraps is split at $10000.
TEST(IntelHexWriter, SplitsABlockThatRunsOnToZero)
{
    const std::string bytes = test::CountingBytes(20);
    std::string text;
    std::string failure;
    ASSERT_TRUE(WriteIntelHexText(ImageOf({{0xFFF8, bytes}}), text, failure)) << failure;
    // From $FFF8 to $FFFF there is room for 8 bytes, so the other 12 go into a record at $0000. A
    // single 16-byte record there would be refused by the reader.
    EXPECT_EQ(text, Record(0, 0xFFF8, bytes.substr(0, 8)) + Record(0, 0x0000, bytes.substr(8)) + End);
}

// Reading is more lenient than writing: a file with no data bytes loads as an image without
// blocks, yet such an image is not written.
TEST(IntelHexWriter, RefusesAnEmptyImage)
{
    std::string text;
    std::string failure;
    EXPECT_FALSE(WriteIntelHexText(MemoryImage{}, text, failure));
    EXPECT_EQ(failure, "Empty  BIN file, nothing to convert");
}

TEST(IntelHex, ReadsBackWhatItWrites)
{
    // The cases are a full 64 KiB, separate blocks, and a block that wraps, with 11 bytes up to
    // $FFFF and 289 from $0000. In the second case the block at $FFF0 ends right before $0000, yet
    // it must stay apart from the one there, which comes first in the list; the reader's joining
    // across $FFFF is expected where the record at $0000 follows the one before it.
    for (const std::vector<Block>& blocks : {
             std::vector<Block>{{0x0000, test::CountingBytes(0x10000)}},
             std::vector<Block>{{0x0000, "ab"}, {0x0200, test::CountingBytes(1000)}, {0xFFF0, test::CountingBytes(16)}},
             std::vector<Block>{{0xFFF5, test::CountingBytes(300)}},
         }) {
        // A start of 0 must survive the round trip as a start, not turn into none.
        for (const std::optional<std::uint16_t> start : {std::optional<std::uint16_t>{}, std::optional<std::uint16_t>{0}}) {
            MemoryImage image = ImageOf(blocks);
            image.start = start;
            std::string text;
            std::string failure;
            ASSERT_TRUE(WriteIntelHexText(image, text, failure)) << failure;
            MemoryImage back;
            ASSERT_TRUE(ReadIntelHexText(text, "p.hex", back, failure)) << failure;
            EXPECT_EQ(BlocksOf(back), blocks);
            EXPECT_EQ(back.start, start);
        }
    }
}

TEST(IntelHex, FileKindReadsAndWritesFiles)
{
    test::TempFolder folder;
    // The path alone picks the kind, as the file does not exist yet.
    const KindOfFile& kind = KindOfPath(folder.Path("prog.hex"));
    for (const char* tag : {"HEX", "IHX", "IHEX"})
        EXPECT_EQ(KindOfTag(tag).kind, FileKind::IntelHex) << tag;
    std::vector<std::string> notes;
    std::string failure;
    ASSERT_TRUE(kind.write(ImageOf({{0x0200, Code}}), folder.Path("prog.hex"), WriteOptions{}, notes, failure));
    EXPECT_EQ(test::ReadFile(folder.Path("prog.hex")), ":08020000A9018D00174C00025A\n" + End);
    MemoryImage image;
    ASSERT_TRUE(kind.read(folder.Path("prog.hex"), ReadOptions{}, image, notes, failure)) << failure;
    EXPECT_EQ(BlocksOf(image), (std::vector<Block>{{0x0200, Code}}));
    // The origin names the file and line a block came from, in the form that the overlap message
    // above quotes.
    EXPECT_EQ(image.Blocks().front().origin, folder.Path("prog.hex") + " line 1");
    // Writing and reading share this list, so its being empty shows that neither left a note.
    EXPECT_TRUE(notes.empty());
}

// Under another kind's name, records of Intel HEX are noted as such; text
// with a line of something else, or S-records, is not.
TEST(IntelHex, IsRecognizedUnderABinarysName)
{
    // Blank lines, CR LF and lower case must not hinder recognition. One line of another sort
    // does, as does a record cut short, and blank lines alone are not enough.
    const std::string hex = ":08020000A9018D00174C00025A\r\n\r\n:00000001ff\r\n";
    EXPECT_TRUE(RecognizesIntelHex(hex));
    EXPECT_FALSE(RecognizesIntelHex(hex + "; a comment\n"));
    EXPECT_FALSE(RecognizesIntelHex(":0802\n"));
    EXPECT_FALSE(RecognizesIntelHex("S10B0200A9018D00174C000256\n"));
    EXPECT_FALSE(RecognizesIntelHex("\n\n"));

    test::TempFolder folder;
    test::WriteFile(folder.Path("prog.bin"), hex);
    // The suggested name keeps the folder and stem and changes only the extension, because the
    // extension decides how the file is read.
    EXPECT_EQ(LookAlikeNote(folder.Path("prog.bin")), folder.Path("prog.bin") + " looks like Intel HEX; name it " +
                                                         folder.Path("prog.hex") + " to read it so");
}

}  // namespace
}  // namespace zelto
