/*
 * Covers PRG files, a two-byte load address followed by the bytes of one block, through the reader
 * and writer that KindOfPath finds for the path. The fixture's Read puts the given bytes into
 * prog.prg and reads that file, and its Write writes an image to the same path, so a round trip is
 * Write, ReadFile, Read. Both pass the shared failure for the refusal text, while the notes member
 * belongs to Write alone.
 */
#include "formats/prg/prgfile.h"
#include "imageblocks.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace zelto {
namespace {

using test::Block;
using test::BlocksOf;
using test::ImageOf;
using namespace std::string_literals;

// Eight bytes, so at $0200 they end at $0207; the gap tests below count on that.
const std::string Code = "\xA9\x01\x8D\x00\x17\x4C\x00\x02"s;

class PrgTest : public ::testing::Test {
protected:
    bool Read(const std::string& file, MemoryImage& image)
    {
        test::WriteFile(path, file);
        // Local, hiding the member of the same name: a read leaves the notes of the last Write
        // alone, and is to give none itself, even when it is refused.
        std::vector<std::string> notes;
        const bool read = KindOfPath(path).read(path, ReadOptions{}, image, notes, failure);
        EXPECT_TRUE(notes.empty());
        return read;
    }

    bool Write(const MemoryImage& image, const WriteOptions& options = {})
    {
        notes.clear();
        return KindOfPath(path).write(image, path, options, notes, failure);
    }

    test::TempFolder folder;
    // Must stay below folder: members are initialised in the order they are declared, and this one
    // is made from folder.
    const std::string path = folder.Path("prog.prg");
    std::vector<std::string> notes;
    std::string failure;
};

TEST_F(PrgTest, TheLoadAddressLowByteFirstThenTheBytes)
{
    EXPECT_EQ(KindOfTag("PRG").kind, FileKind::Prg);
    // The bytes F0 FF mean $FFF0, from which 32 bytes run on past $FFFF to $000F as one block. A
    // file of nothing but the address is taken and gives no blocks.
    for (const auto& [file, blocks] : std::vector<std::pair<std::string, std::vector<Block>>>{
             {"\x00\x02"s + Code, {{0x0200, Code}}},
             {"\x34\x12z"s, {{0x1234, "z"}}},
             {"\xF0\xFF"s + test::CountingBytes(32), {{0xFFF0, test::CountingBytes(32)}}},
             {"\x00\x00"s + test::CountingBytes(0x10000), {{0x0000, test::CountingBytes(0x10000)}}},
             {"\x00\x02"s, {}},
         }) {
        MemoryImage image;
        ASSERT_TRUE(Read(file, image)) << failure;
        EXPECT_EQ(BlocksOf(image), blocks);
        EXPECT_EQ(image.start, std::nullopt);
    }
}

TEST_F(PrgTest, RefusesAFileWithoutItsLoadAddressOrLargerThanTheMemory)
{
    // The limit of 65538 is the 2 address bytes plus 65536 of memory; the last file has 65539.
    for (const auto& [file, message] : std::vector<std::pair<std::string, std::string>>{
             {"", path + " holds 0 bytes, too few for a PRG: it begins with a 2-byte load address"},
             {"\x02", path + " holds 1 byte, too few for a PRG: it begins with a 2-byte load address"},
             {"\x00\x02"s + test::CountingBytes(0x10001),
              path + " is larger than 65538 bytes, more than a program for the board's 64 KiB needs"},
         }) {
        MemoryImage image;
        EXPECT_FALSE(Read(file, image));
        EXPECT_EQ(failure, message);
        EXPECT_TRUE(image.Empty());
    }
}

TEST_F(PrgTest, WritesOneBlockAndFillsGapsOnlyWhenAsked)
{
    ASSERT_TRUE(Write(ImageOf({{0x0200, Code}}))) << failure;
    EXPECT_EQ(test::ReadFile(path), "\x00\x02"s + Code);
    EXPECT_EQ(notes, std::vector<std::string>{"Load address in " + path + " is 0200"});

    const MemoryImage twoBlocks = ImageOf({{0x0200, Code}, {0x0210, "vv"}});
    EXPECT_FALSE(Write(twoBlocks));
    EXPECT_EQ(failure, "A PRG holds one block; the image has 2 with a gap at $0208-$020F: fill the gaps (--fill "
                       "BYTE) or write a kind that holds blocks");
    // The refused write has left the file of the write before it untouched.
    EXPECT_EQ(test::ReadFile(path), "\x00\x02"s + Code);
    WriteOptions fill;
    fill.fill = 0xEA;
    ASSERT_TRUE(Write(twoBlocks, fill)) << failure;
    // The code ends at $0207 and the next block begins at $0210, so eight fill bytes go between
    // them.
    EXPECT_EQ(test::ReadFile(path), "\x00\x02"s + Code + std::string(8, '\xEA') + "vv");
    EXPECT_EQ(notes, (std::vector<std::string>{"Gaps filled with $EA", "Load address in " + path + " is 0200"}));

    EXPECT_FALSE(Write(MemoryImage{}));
    EXPECT_EQ(failure, "Empty  BIN file, nothing to convert");
}

TEST_F(PrgTest, ReadsBackWhatItWrites)
{
    // The 300 bytes from $FFF5 wrap: 11 reach $FFFF and 289 follow from $0000.
    for (const std::vector<Block>& blocks : {std::vector<Block>{{0xFFF5, test::CountingBytes(300)}},
                                             std::vector<Block>{{0x0000, test::CountingBytes(0x10000)}}}) {
        ASSERT_TRUE(Write(ImageOf(blocks))) << failure;
        MemoryImage image;
        ASSERT_TRUE(Read(test::ReadFile(path), image)) << failure;
        EXPECT_EQ(BlocksOf(image), blocks);
    }
}

}  // namespace
}  // namespace zelto
