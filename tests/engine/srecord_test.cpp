/*
 * Tests reading Motorola S-records into a MemoryImage, writing an image as S-records, and
 * recognising such text in a file with another extension. Many expected texts come from Record,
 * which works out count and checksum itself instead of calling the code under test; others are
 * spelled out in full. The reader and writer tests work on strings, while the later ones go
 * through files and the kind found for a path. Accepted text is compared by blocks, start and
 * header, refused text by its exact message.
 */
#include "convert/lookalike.h"
#include "formats/srecord/srecordfile.h"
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

// A record of type with an address of addressBytes, its count and its
// checksum made here from the format's definition.
std::string Record(int type, int addressBytes, std::uint32_t address, const std::string& data)
{
    // The count takes in the address, the data and the checksum byte: 2 + 8 + 1 = 0B for an S1
    // with eight bytes. Being one byte itself it ends at 255, which leaves room for 252 data bytes
    // after a two-byte address.
    std::string fields{static_cast<char>(addressBytes + data.size() + 1)};
    // High byte first: 0x0200 in two bytes is shifted by 8 for 02, then by 0 for 00.
    for (int i = addressBytes - 1; i >= 0; --i)
        fields += static_cast<char>(address >> (8 * i));
    fields += data;
    // Appended piece by piece: MinGW's GCC 12 warns wrongly of overlaps in
    // a chain of + here.
    std::string record = "S";
    record += std::to_string(type);
    record += HexDigits(fields);
    // The checksum is the complement of the low byte of the sum over count, address and data. For
    // an S9 with address 0000 the sum is 03 and the checksum FC.
    record += HexDigits(static_cast<std::uint8_t>(~test::ByteSum(fields)), 2);
    record += "\n";
    return record;
}

// Takes a 16-bit address, so the tests of addresses beyond $FFFF call Record with type 2, 3, 7 or
// 8 instead.
std::string S1(std::uint16_t address, const std::string& data)
{
    return Record(1, 2, address, data);
}

// An end record with the address 0000, which stands for no start: the reader leaves start empty on
// it, and the writer puts it out for an image without one.
const std::string S9 = "S9030000FC\n";
const std::string Code = "\xA9\x01\x8D\x00\x17\x4C\x00\x02"s;
const std::string Vectors = "\x00\x02\x00\x02\x00\x02"s;

// A text that the reader takes and what it must make of it. The blocks are listed by address, even
// where the records come in another order.
struct Good {
    const char* what;
    std::string text;
    std::vector<Block> blocks;
    std::optional<std::uint16_t> start;
    std::optional<std::string> header;
};

TEST(SRecordReader, TakesTheRecordsIntoBlocks)
{
    const std::string tass = "S00600004844521B\nS10B0200A9018D00174C000256\nS10917FA000200020002DF\nS5030002FA\nS9030200FA\n";
    // The same records with the digits A to F in lower case, the S kept, and each line followed by
    // a blank, CR LF and an empty line. The result must equal that of the plain text.
    std::string crlfLower;
    for (const char c : tass) {
        if (c == '\n')
            crlfLower += " \r\n\r\n";
        else
            crlfLower += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    // The bytes at $FFFE and then $0000 join into one block at $FFFE, listed after the one at
    // $0300. S2 and S3 records have three and four address bytes, but their addresses must still
    // lie below $10000. In the padded header the bytes 01 and 7F each become a dot, while the
    // blanks and zeros at the end are dropped.
    for (const Good& good : {
             Good{"two blocks, as 64tass writes them", tass, {{0x0200, Code}, {0x17FA, Vectors}}, 0x0200, "HDR"},
             Good{"lower-case digits, CR LF, blanks and blank lines", crlfLower + "\n\t\n",
                  {{0x0200, Code}, {0x17FA, Vectors}}, 0x0200, "HDR"},
             Good{"no header or count, a start of 0000, which names none", S1(0x0300, "e") + S9, {{0x0300, "e"}},
                  std::nullopt, {}},
             Good{"records that follow on, also past $FFFF, make one block",
                  S1(0xFFFE, "ab") + S1(0x0000, "cd") + S1(0x0300, "e") + Record(5, 2, 3, "") + S9,
                  {{0x0300, "e"}, {0xFFFE, "abcd"}}, std::nullopt, {}},
             Good{"S2 and S3 below $10000, S6 and S8",
                  Record(2, 3, 0x001234, "x") + Record(3, 4, 0x0000FFFF, "y") + Record(6, 3, 2, "") +
                      Record(8, 3, 0x00ABCD, ""),
                  {{0x1234, "x"}, {0xFFFF, "y"}}, 0xABCD, {}},
             Good{"S7", S1(0x0200, "a") + Record(7, 4, 0x0000FFFF, ""), {{0x0200, "a"}}, 0xFFFF, {}},
             Good{"a header's padding goes, what does not show becomes '.'",
                  Record(0, 2, 0, "ab\x01\x7F  \0\0"s) + S9, {}, std::nullopt, "ab.."},
             Good{"an empty header is none", Record(0, 2, 0, "") + S9, {}, std::nullopt, {}},
         }) {
        MemoryImage image;
        std::string failure;
        ASSERT_TRUE(ReadSRecordText(good.text, "p.s19", image, failure)) << good.what << ": " << failure;
        EXPECT_EQ(BlocksOf(image), good.blocks) << good.what;
        EXPECT_EQ(image.start, good.start) << good.what;
        EXPECT_EQ(image.header, good.header) << good.what;
    }
}

TEST(SRecordReader, RefusesNamingTheLineAndTheValues)
{
    const std::string data = S1(0x0200, Code);
    // The digits after the type are two for each byte and two for the count itself, so 0B calls
    // for 2 + 22 = 24. The shortest S1 has 8: count, four of address, checksum; an S2 needs 10.
    // Columns start at 1 with the S. An address beyond $FFFF is refused even without data, and a
    // single record may not run past the top: three bytes at $FFFE would end at $10000.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"S10B0200A9018D00174C000257\n" + S9, "p.s19 line 1: checksum 57, the record sums to 56"},
             {data + "S10B0200A9018D00174C00025X\n" + S9, "p.s19 line 2: 'X' at column 26 is no hex digit"},
             {"S1\n" + S9, "p.s19 line 1: 0 digits follow 'S1', fewer than the 8 of the shortest record"},
             {"S\n" + S9, "p.s19 line 1: record type S is none of the S-records' (S0 to S3, S5 to S9)"},
             {"S4030000FC\n" + S9, "p.s19 line 1: record type S4 is none of the S-records' (S0 to S3, S5 to S9)"},
             {"SA030000FC\n" + S9, "p.s19 line 1: record type SA is none of the S-records' (S0 to S3, S5 to S9)"},
             {"S10B0200A9018D00174C0002\n" + S9, "p.s19 line 1: 22 digits follow 'S1'; the count 0B calls for 24"},
             {"S10B0200A9018D00174C00025600\n" + S9,
              "p.s19 line 1: 26 digits follow 'S1'; the count 0B calls for 24"},
             {"S1020000FD\n" + S9, "p.s19 line 1: 8 digits follow 'S1'; the count 02 calls for 6"},
             {"S2030000FC\n" + S9, "p.s19 line 1: 8 digits follow 'S2', fewer than the 10 of the shortest record"},
             {data + Record(5, 2, 1, "x") + S9, "p.s19 line 2: the count of an S5 record is 03, this one's 04"},
             {data + "S80500000000FA\n", "p.s19 line 2: the count of an S8 record is 04, this one's 05"},
             {":08020000A9018D00174C00025A\n" + S9, "p.s19 line 1: a record starts with 'S', this line with ':'"},
             {data + Record(5, 2, 2, "") + S9, "p.s19 line 2: the count record names 2 data records, the file has 1 before it"},
             {data + Record(6, 3, 0, "") + S9, "p.s19 line 2: the count record names 0 data records, the file has 1 before it"},
             {Record(0, 2, 0, "a") + data + Record(0, 2, 0, "b") + S9,
              "p.s19 line 3: a second header record (the first is on line 1)"},
             {data + S9 + "\n" + data, "p.s19 line 4: a record after the end record of line 2"},
             {data + S9 + "S5030001FB\n", "p.s19 line 3: a record after the end record of line 2"},
             {data, "p.s19 ends after 1 line without an end record (S7, S8 or S9)"},
             {data + "S5030001FB\n", "p.s19 ends after 2 lines without an end record (S7, S8 or S9)"},
             {"", "p.s19 ends after 0 lines without an end record (S7, S8 or S9)"},
             {Record(2, 3, 0x010000, "x") + S9, "p.s19 line 1: address $10000, beyond the board's 64 KiB"},
             {Record(2, 3, 0x012000, "") + S9, "p.s19 line 1: address $12000, beyond the board's 64 KiB"},
             {Record(3, 4, 0x0000FFFE, "xyz") + S9,
              "p.s19 line 1: 3 bytes at $FFFE run to $10000, beyond the board's 64 KiB"},
             {Record(3, 4, 0x80000000, "xy") + S9,
              "p.s19 line 1: 2 bytes at $80000000 run to $80000001, beyond the board's 64 KiB"},
             {data + Record(8, 3, 0x010000, ""), "p.s19 line 2: start address $10000, beyond the board's 64 KiB"},
             {data + Record(7, 4, 0xFFFFFFFF, ""), "p.s19 line 2: start address $FFFFFFFF, beyond the board's 64 KiB"},
             {data + S1(0x01FC, "abcdefgh") + S9,
              "$01FC-$0203 from p.s19 line 2 overlaps $0200-$0207 from p.s19 line 1"},
         }) {
        MemoryImage image;
        std::string failure;
        EXPECT_FALSE(ReadSRecordText(text, "p.s19", image, failure)) << text;
        EXPECT_EQ(failure, message) << text;
    }
}

TEST(SRecordWriter, WritesTheHeaderThirtyTwoBytesARecordTheCountAndTheStart)
{
    // The 40 bytes become a record of 32 at $0200 and one of 8 at $0220. With the vectors that
    // makes three data records, the number in the S5 record.
    MemoryImage image = ImageOf({{0x0200, std::string(40, '\x11')}, {0x17FA, Vectors}});
    std::string text;
    std::string failure;
    // With 2 here the data comes out as S1 records and the end as S9, the types with two address
    // bytes.
    ASSERT_TRUE(WriteSRecordText(image, "prog.s19", 2, text, failure)) << failure;
    EXPECT_EQ(text, Record(0, 2, 0, "prog.s19") + S1(0x0200, std::string(32, '\x11')) +
                        S1(0x0220, std::string(8, '\x11')) + "S10917FA000200020002DF\nS5030003F9\n" + S9);

    image.start = 0x0200;
    text.clear();
    ASSERT_TRUE(WriteSRecordText(image, std::string(300, 'n'), 2, text, failure));
    // A name of 300 characters is cut to 252, the most that a one-byte count leaves after two
    // address bytes and the checksum.
    EXPECT_TRUE(text.starts_with(Record(0, 2, 0, std::string(252, 'n')))) << text;
    EXPECT_TRUE(text.ends_with("S5030003F9\nS9030200FA\n")) << text;

    EXPECT_FALSE(WriteSRecordText(MemoryImage{}, "prog.s19", 2, text, failure));
    EXPECT_EQ(failure, "Empty  BIN file, nothing to convert");
}

// A record's address never runs past FFFF: a block that wraps is split at $10000.
TEST(SRecordWriter, SplitsABlockThatRunsOnToZero)
{
    const std::string bytes = test::CountingBytes(40);
    std::string text;
    std::string failure;
    // 16 bytes reach from $FFF0 to $FFFF, so the first record stops there instead of taking 32;
    // the other 24 follow from $0000. The S5 record therefore counts two.
    ASSERT_TRUE(WriteSRecordText(ImageOf({{0xFFF0, bytes}}), "w", 2, text, failure)) << failure;
    EXPECT_EQ(text, Record(0, 2, 0, "w") + S1(0xFFF0, bytes.substr(0, 16)) + S1(0x0000, bytes.substr(16)) +
                        "S5030002FA\n" + S9);
}

TEST(SRecords, ReadBackWhatTheyWrite)
{
    // The first image fills the whole memory. In the second, the block at $0000 is read before the
    // one that ends at $FFFF, and the two must stay two; in the reader's test above the bytes at
    // $FFFE come first and those at $0000 join them. The third wraps, is written as 11 bytes up to
    // $FFFF and 289 from $0000, and must come back as one block.
    for (const std::vector<Block>& blocks : {
             std::vector<Block>{{0x0000, test::CountingBytes(0x10000)}},
             std::vector<Block>{{0x0000, "ab"}, {0x0200, test::CountingBytes(1000)}, {0xFFF0, test::CountingBytes(16)}},
             std::vector<Block>{{0xFFF5, test::CountingBytes(300)}},
         }) {
        MemoryImage image = ImageOf(blocks);
        image.start = 0x1C00;
        std::string text;
        std::string failure;
        ASSERT_TRUE(WriteSRecordText(image, "prog.s19", 2, text, failure)) << failure;
        MemoryImage back;
        ASSERT_TRUE(ReadSRecordText(text, "p.s19", back, failure)) << failure;
        EXPECT_EQ(BlocksOf(back), blocks);
        EXPECT_EQ(back.start, 0x1C00);
        EXPECT_EQ(back.header, "prog.s19");
    }
}

// An .s28 holds S2 records and ends with S8, an .s37 S3 and S7; an image
// that names no start comes back naming none.
TEST(SRecords, TheAddressWidthFollowsTheExtensionAndNoStartStaysNone)
{
    test::TempFolder folder;
    struct Case {
        const char* name;
        // The type digits expected of the data records and of the end record.
        char data;
        char end;
    };
    for (const Case& c : {Case{"p.s19", '1', '9'}, Case{"p.s28", '2', '8'}, Case{"p.s37", '3', '7'}}) {
        const std::string path = folder.Path(c.name);
        std::vector<std::string> notes;
        std::string failure;
        const MemoryImage written = ImageOf({{0x0200, Code}, {0x17FA, Vectors}});
        ASSERT_TRUE(KindOfPath(path).write(written, path, WriteOptions{}, notes, failure)) << failure;
        const std::string text = test::ReadFile(path);
        // The line feed in front ties the match to the start of a line. It can't miss the first
        // data record, since the header record stands before it.
        EXPECT_NE(text.find(std::string("\nS") + c.data), std::string::npos) << text;
        // Looks for a data type of another width: S2 in an .s19, S1 in the other two.
        EXPECT_EQ(text.find(std::string("\nS") + (c.data == '1' ? '2' : '1')), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\nS") + c.end), std::string::npos) << text;
        MemoryImage back;
        ASSERT_TRUE(KindOfPath(path).read(path, ReadOptions{}, back, notes, failure)) << failure;
        EXPECT_EQ(BlocksOf(back), BlocksOf(written)) << c.name;
        EXPECT_EQ(back.start, std::nullopt) << c.name;
    }
}

TEST(SRecords, FileKindReadsAndWritesFilesNamedInTheHeader)
{
    test::TempFolder folder;
    for (const char* tag : {"SREC", "S19", "MOT", "S28", "S37"})
        EXPECT_EQ(KindOfTag(tag).kind, FileKind::SRecord) << tag;
    const KindOfFile& kind = KindOfPath(folder.Path("prog.s19"));
    std::vector<std::string> notes;
    std::string failure;
    ASSERT_TRUE(kind.write(ImageOf({{0x0200, Code}}), folder.Path("prog.s19"), WriteOptions{}, notes, failure));
    // The header carries the file's name without its folder.
    EXPECT_EQ(test::ReadFile(folder.Path("prog.s19")),
              Record(0, 2, 0, "prog.s19") + "S10B0200A9018D00174C000256\nS5030001FB\n" + S9);
    MemoryImage image;
    ASSERT_TRUE(kind.read(folder.Path("prog.s19"), ReadOptions{}, image, notes, failure)) << failure;
    EXPECT_EQ(BlocksOf(image), (std::vector<Block>{{0x0200, Code}}));
    EXPECT_EQ(image.Blocks().front().origin, folder.Path("prog.s19") + " line 2");
    EXPECT_TRUE(notes.empty());
}

TEST(SRecords, AreRecognizedUnderABinarysName)
{
    // Lower-case digits, CR LF and an empty line do not stand in the way of recognition.
    const std::string srec = "S00600004844521B\r\nS10b0200a9018d00174c000256\r\n\r\nS9030200FA\r\n";
    EXPECT_TRUE(RecognizesSRecords(srec));
    // A single line that is no valid record is enough to reject the text, even after an end
    // record. The next text breaks off before its checksum, and empty text is not recognised
    // either.
    EXPECT_FALSE(RecognizesSRecords(srec + "S4\n"));
    EXPECT_FALSE(RecognizesSRecords("S1030200\n"));
    EXPECT_FALSE(RecognizesSRecords(":08020000A9018D00174C00025A\n"));
    EXPECT_FALSE(RecognizesSRecords(""));

    test::TempFolder folder;
    test::WriteFile(folder.Path("prog.bin"), srec);
    // The name proposed keeps the path and replaces .bin with .srec, an extension that maps to
    // this kind.
    EXPECT_EQ(LookAlikeNote(folder.Path("prog.bin")), folder.Path("prog.bin") + " looks like Motorola S-records; name it " +
                                                         folder.Path("prog.srec") + " to read it so");
}

}  // namespace
}  // namespace zelto
