/*
 * Tests the functions that work on images and tapes in memory and those that read and write whole
 * files by kind. Tapes made in memory are compared with what the file conversion writes, then read
 * back to the same bytes and start address. The file tests check that a bad output is recognised
 * before writing, that messages match those of the conversions, and that a failed write leaves the
 * folder as it was. Small helpers build an image with one block and write it.
 */
#include "convert/converttopapertape.h"
#include "convert/imagefiles.h"
#include "files/wholefile.h"
#include "formats/papertape/papertapeformat.h"
#include "formats/papertape/tapereader.h"
#include "formats/papertape/tapewriter.h"
#include "recordingreporter.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace zelto {
namespace {

using test::ReadFile;
using test::WriteFile;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

const std::string WorkedTape = ";030200A90060010E\r\n;0000010001";
const Bytes WorkedBytes{0xA9, 0x00, 0x60};

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes CountingImage(std::size_t size)
{
    const std::string bytes = test::CountingBytes(size);
    return Bytes(bytes.begin(), bytes.end());
}

// Add answers with nothing when the block was accepted, so a test that passes bytes it refuses
// fails here and not later.
MemoryImage OneBlock(const Bytes& bytes, std::uint16_t address)
{
    MemoryImage image;
    EXPECT_EQ(image.Add(address, bytes.data(), bytes.size(), "test"), std::nullopt);
    return image;
}

// Wraps the bytes in an image and drops the notes, which these tests do not look at. The output's
// name decides the kind of file.
bool Write(const Bytes& bytes, std::uint16_t address, const std::string& output, std::string& failure)
{
    std::vector<std::string> notes;
    return WriteImageFile(OneBlock(bytes, address), output, WriteOptions{}, notes, failure);
}

// The writer in memory gives the very tape the file conversion writes, and
// the reader in memory takes it back; also where the addresses wrap, and
// for an image larger than the board's memory, which only a raw binary
// can be.
TEST(TapeInMemory, WritesWhatTheConversionWritesAndReadsItBack)
{
    test::TempFolder folder;
    for (const auto& [size, start] : {std::pair{std::size_t{3}, 0x0200}, std::pair{std::size_t{30}, 0xFFF0},
                                      std::pair{std::size_t{70000}, 0x8000}}) {
        const Bytes image = CountingImage(size);
        SelectionState selection;
        selection.InputFileName = folder.Path("image.bin");
        selection.OutputFileName = folder.Path("image.pap");
        selection.StartAddr = start;
        WriteFile(selection.InputFileName, Text(image));
        test::RecordingReporter reporter;
        // Asserted, since the tape file compared below exists only after a successful conversion.
        ASSERT_TRUE(ConvertToPaperTape(selection, reporter).finished);

        std::string tape;
        std::string failure;
        ASSERT_TRUE(WritePaperTapeText(image, start, "image", tape, failure)) << failure;
        EXPECT_EQ(tape, ReadFile(folder.Path("image.pap"))) << size;
        // 70000 bytes are more than the address space holds, so that size goes through the raw
        // bytes alone. The 30 bytes at FFF0 do go into an image, although they wrap.
        if (size <= AddressSpaceBytes) {
            std::string fromImage;
            ASSERT_TRUE(WritePaperTapeText(OneBlock(image, static_cast<std::uint16_t>(start)), "image", fromImage, failure));
            EXPECT_EQ(fromImage, tape) << size;
        }
        TapeContents contents;
        ASSERT_TRUE(ReadPaperTapeText(tape, "tape", contents, failure)) << failure;
        EXPECT_EQ(contents.image, image);
        EXPECT_EQ(contents.startAddr, start);
    }
}

// Both limits are tested on the writer in memory: no bytes at all, and one byte more than 65535
// records of 24 can carry. The tape must still be empty after the two refusals.
TEST(TapeInMemory, WriterRefusesWithTheConversionsMessages)
{
    std::string tape;
    std::string failure;
    EXPECT_FALSE(WritePaperTapeText({}, 0x0200, "image", tape, failure));
    EXPECT_EQ(failure, "Empty  BIN file, nothing to convert");
    const Bytes tooLarge(MaxPaperTapeImageSize + 1, 0x11);
    EXPECT_FALSE(WritePaperTapeText(tooLarge, 0x0200, "image", tape, failure));
    EXPECT_EQ(failure, "BIN file too large for papertape, maximum 1572840 bytes");
    EXPECT_EQ(tape, "");
}

// Each record as it goes down a line, with where its bytes go; the last
// one short, and the addresses running on past FFFF.
TEST(TapeInMemory, RecordsAreTheTapesLines)
{
    PaperTapeRecords records;
    std::string failure;
    ASSERT_TRUE(WritePaperTapeRecords(OneBlock(Bytes(30, 0x00), 0xFFF0), "image", records, failure)) << failure;
    // Asserted before the indexing below, which would otherwise reach past the end.
    ASSERT_EQ(records.data.size(), 2u);
    // The text has no line end; whoever sends the record adds it. The sum is 18 + FF + F0 = 0207.
    EXPECT_EQ(records.data[0].text, ";18FFF0" + std::string(48, '0') + "0207");
    EXPECT_EQ(records.data[0].address, 0xFFF0);
    EXPECT_EQ(records.data[0].count, 24);
    EXPECT_EQ(records.data[1].text, ";060008" + std::string(12, '0') + "000E");
    // FFF0 plus 24 is 10008, kept as 0008.
    EXPECT_EQ(records.data[1].address, 0x0008);
    EXPECT_EQ(records.data[1].count, 6);
    EXPECT_EQ(records.end, ";0000020002");

    // An image without blocks is refused with the words used for an empty binary file.
    EXPECT_FALSE(WritePaperTapeRecords(MemoryImage{}, "image", records, failure));
    EXPECT_EQ(failure, "Empty  BIN file, nothing to convert");
}

TEST(WholeFile, IsReadOnceToItsEnd)
{
    test::TempFolder folder;
    const std::string bytes = test::CountingBytes(200000);
    WriteFile(folder.Path("big.bin"), bytes);
    std::string read;
    std::string failure;
    EXPECT_TRUE(ReadWholeFile(folder.Path("big.bin"), FileMode::ReadRegularFile, read, failure));
    EXPECT_EQ(read, bytes);

    // Reading stops once the file is past its limit.
    read.clear();
    EXPECT_FALSE(ReadWholeFile(folder.Path("big.bin"), FileMode::Read, read, failure, 100000));
    EXPECT_EQ(failure, folder.Path("big.bin") +
                           " is larger than 100000 bytes, more than a program for the board's 64 KiB needs");
    // The string may hold part of the file after a refusal, but no more than the limit.
    EXPECT_LE(read.size(), 100000u);

    std::filesystem::create_directory(folder.Path("folder.pap"));
    // A folder gives the same message as a missing file, although its name exists.
    for (const std::string& name : {folder.Path("missing.pap"), folder.Path("folder.pap")}) {
        EXPECT_FALSE(ReadWholeFile(name, FileMode::Read, read, failure));
        EXPECT_EQ(failure, "Error opening file " + name);
    }
}

#ifndef _WIN32
// FileMode::Read takes a FIFO, which has no size to ask for beforehand. The feeding runs alongside
// because each end waits for the other to be opened.
TEST(WholeFile, TapeComesThroughAFifo)
{
    test::TempFolder folder;
    const std::string fifo = folder.Path("tape.pap");
    test::MakeFifo(fifo);
    std::future<bool> feeding = test::FeedFifo(fifo, WorkedTape);
    std::string read;
    std::string failure;
    EXPECT_TRUE(ReadWholeFile(fifo, FileMode::Read, read, failure));
    EXPECT_TRUE(feeding.get());
    EXPECT_EQ(read, WorkedTape);
}
#endif

// Each kind of output says why in its conversion's words, and trying
// leaves nothing behind.
TEST(OutputFile, ProblemIsFoundBeforeAnythingIsWritten)
{
    test::TempFolder folder;
    std::filesystem::create_directory(folder.Path("dir.bin"));
    std::filesystem::create_directory(folder.Path("dir.pap"));
    WriteFile(folder.Path("file"), "");
    struct Case {
        std::string output;
        // Nothing means the output can be created; otherwise %o stands for its path.
        std::optional<std::string> problem;
    };
    // Binary and prg outputs give the error number, while tape and hex outputs give the system's
    // text after the path. The wording thus depends on the extension, even for the same cause.
    std::vector<Case> cases{Case{"new.bin", std::nullopt}, Case{"new.pap", std::nullopt},
                            Case{"missing/x.bin", "Error " + std::to_string(ENOENT) + " opening file %o"},
                            Case{"missing/x.pap", "Error opening file %o: No such file or directory"},
                            Case{"missing/x.hex", "Error opening file %o: No such file or directory"},
                            Case{"missing/x.prg", "Error " + std::to_string(ENOENT) + " opening file %o"},
                            Case{"dir.bin", "Error " + std::to_string(EISDIR) + " opening file %o"},
                            Case{"dir.pap", "Error opening file %o: Is a directory"}};
#ifndef _WIN32
    // Here an ordinary file stands where a folder is needed, which gives ENOTDIR and not ENOENT.
    cases.push_back(Case{"file/x.bin", "Error " + std::to_string(ENOTDIR) + " opening file %o"});
#endif
    for (const Case& c : cases) {
        const std::string output = folder.Path(c.output);
        std::optional<std::string> problem = c.problem;
        if (problem)
            problem->replace(problem->find("%o"), 2, output);
        EXPECT_EQ(OutputCreateProblem(output), problem) << c.output;
        // The two names that could be created must not be there either, so the trial leaves no
        // empty file.
        EXPECT_EQ(folder.Names(), (Lines{"dir.bin", "dir.pap", "file"})) << c.output;
    }
}

TEST(OutputFile, ImageIsWrittenAsItsKindAsks)
{
    test::TempFolder folder;
    std::string failure;
    ASSERT_TRUE(Write(WorkedBytes, 0x0200, folder.Path("prog.pap"), failure)) << failure;
    EXPECT_EQ(ReadFile(folder.Path("prog.pap")), WorkedTape);
    ASSERT_TRUE(Write(WorkedBytes, 0x0200, folder.Path("prog.bin"), failure)) << failure;
    EXPECT_EQ(ReadFile(folder.Path("prog.bin")), Text(WorkedBytes));
    // An empty image is written as no kind, and the old file stays.
    for (const char* name : {"prog.bin", "prog.pap"}) {
        std::vector<std::string> notes;
        EXPECT_FALSE(WriteImageFile(MemoryImage{}, folder.Path(name), WriteOptions{}, notes, failure));
        EXPECT_EQ(failure, "Empty  BIN file, nothing to convert");
    }
    // Both files still hold what was written before the refused calls, so the check for an empty
    // image comes before the old output is touched.
    EXPECT_EQ(ReadFile(folder.Path("prog.bin")), Text(WorkedBytes));
    EXPECT_EQ(ReadFile(folder.Path("prog.pap")), WorkedTape);
    EXPECT_EQ(folder.Names(), (Lines{"prog.bin", "prog.pap"}));
}

#ifndef _WIN32
// A write that fails part of the way leaves the old output as it was, and
// no new file beside it; a device still reports its failure.
TEST(OutputFile, FailedWriteKeepsTheOldOutput)
{
    test::TempFolder folder;
    const std::string old = test::CountingBytes(1000);
    // 60000 bytes pass the limit of 50000 as a binary file. As a tape they make 2500 records of 61
    // characters, well past it too.
    const Bytes image = CountingImage(60000);
    for (const char* name : {"big.bin", "big.pap"}) {
        const std::string output = folder.Path(name);
        WriteFile(output, old);
        std::string failure;
        {
            // Lives in a block of its own, so that the limit covers the failing write and is gone
            // before the files are checked or the next old output is written.
            test::FileSizeLimit limit(50000);
            EXPECT_FALSE(Write(image, 0x0200, output, failure));
        }
        EXPECT_EQ(failure, "Error writing to file " + output);
        EXPECT_EQ(ReadFile(output), old);
    }
    // Checked after both kinds, so a leftover new file from either would show.
    EXPECT_EQ(folder.Names(), (Lines{"big.bin", "big.pap"}));
#ifdef __linux__
    std::string failure;
    // Writing to a device must still end in the device's own write error, though there is no old
    // content to keep.
    EXPECT_FALSE(Write(WorkedBytes, 0x0200, "/dev/full", failure));
    EXPECT_EQ(failure, "Error writing to file /dev/full");
#endif
}
#endif

}  // namespace
}  // namespace zelto
