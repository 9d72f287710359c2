/*
 * Converts binary images to papertape and checks the exact text of the tape, the log, the messages
 * and whether an output file exists. The fixture writes an image, sets the start address and
 * converts, then hands back the tape or nothing. Expected tapes are spelled out for small images,
 * while larger ones are checked by size, by their end record or by reading them back with the
 * opposite conversion. Failure cases cover inputs and outputs that cannot be used, and in each the
 * log must stop after its opening line.
 */
#include "conversiontest.h"
#include "convert/converttobinary.h"
#include "convert/converttopapertape.h"
#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

namespace zelto {
namespace {

using test::ReadFile;
using test::WriteFile;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The first line is logged before the input is opened, so a refused conversion still leaves
// StartedLog. The second line follows success alone.
const Lines ConvertedLog{"Converting to papertape", "Converting to papertape finished"};
const Lines StartedLog{"Converting to papertape"};

// The mirror of the binary direction: prog.bin goes in and prog.pap comes out.
class ConvertToPaperTapeTest : public test::ConversionTest {
protected:
    ConvertToPaperTapeTest()
    {
        selection.InputFileName = folder.Path("prog.bin");
        selection.InputExtension = "BIN";
        selection.OutputFileName = folder.Path("prog.pap");
        selection.OutputExtension = "PAP";
    }

    // The tape written, or nothing when no output is there.
    std::optional<std::string> Convert(const std::string& image, std::int32_t startAddr = DefaultStartAddr)
    {
        WriteFile(selection.InputFileName, image);
        // Set on every call, so an address from an earlier conversion in the same test cannot
        // carry over.
        selection.StartAddr = startAddr;
        outcome = ConvertToPaperTape(selection, reporter);
        // Keeps a missing file apart from an empty one, which would come back as an empty string.
        if (!test::FileExists(selection.OutputFileName))
            return std::nullopt;
        return ReadFile(selection.OutputFileName);
    }

    ConversionOutcome outcome;
};

TEST_F(ConvertToPaperTapeTest, WritesTheWorkedExample)
{
    EXPECT_EQ(Convert("\xA9\x00\x60"s), ";030200A90060010E\r\n;0000010001");
    EXPECT_EQ(reporter.log, ConvertedLog);
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_TRUE(outcome.finished);
    // This direction reads no tape, so the outcome has no start address from one.
    EXPECT_FALSE(outcome.tapeStartAddr);
}

// A record takes up to 24 bytes, 18 in hex. For zeros at 0200 the sum is 18 + 02 = 1A. The 25th
// byte gets a record of its own at 0218, with 01 + 02 + 18 = 1B, and a full second record sums to
// 18 + 02 + 18 = 32. An exact multiple of 24 adds no empty record.
TEST_F(ConvertToPaperTapeTest, FillsRecordsWithTwentyFourBytes)
{
    const std::string zeros24 = std::string(48, '0');
    EXPECT_EQ(Convert(std::string(24, '\0')), ";180200" + zeros24 + "001A\r\n;0000010001");
    EXPECT_EQ(Convert(std::string(25, '\0')),
              ";180200" + zeros24 + "001A\r\n;01021800001B\r\n;0000020002");
    EXPECT_EQ(Convert(std::string(48, '\0')),
              ";180200" + zeros24 + "001A\r\n;180218" + zeros24 + "0032\r\n;0000020002");
}

// The first sum is 18 + FF + F0 = 0207. The remaining six bytes go to 0008, as FFF0 plus 24 wraps.
// The size is 61 characters for the full record, 25 for the short one and 11 for the end record,
// which has no line end.
TEST_F(ConvertToPaperTapeTest, AddressesRunOnFromZeroPastTheTop)
{
    const std::string tape = Convert(std::string(30, '\0'), 0xFFF0).value_or("");
    EXPECT_EQ(tape, ";18FFF0" + std::string(48, '0') + "0207\r\n;060008" + std::string(12, '0') +
                        "000E\r\n;0000020002");
    EXPECT_EQ(tape.size(), 97u);
}

TEST_F(ConvertToPaperTapeTest, ConvertingTwiceGivesTheSameTape)
{
    const std::optional<std::string> first = Convert(test::CountingBytes(100), 0x1234);
    // Writes over the tape of the first run, which must be replaced and not added to.
    ConvertToPaperTape(selection, reporter);
    EXPECT_EQ(ReadFile(selection.OutputFileName), first);
}

TEST_F(ConvertToPaperTapeTest, EmptyImageLeavesNoTape)
{
    EXPECT_EQ(Convert(""), std::nullopt);
    EXPECT_FALSE(outcome.finished);
    // The two blanks after the first word belong to the message, which is compared exactly.
    EXPECT_EQ(reporter.messages, Lines{"Empty  BIN file, nothing to convert"});
    EXPECT_EQ(reporter.log, StartedLog);
}

// The end record counts data records in four hex digits, so FFFF is the most it can state. 65535
// records of 24 bytes are 1572840 bytes, and one byte more would need a record that cannot be
// counted.
TEST_F(ConvertToPaperTapeTest, ImageTooLargeIsRefused)
{
    const std::string image(MaxPaperTapeImageSize + 1, '\x11');
    EXPECT_EQ(Convert(image), std::nullopt);
    EXPECT_EQ(reporter.messages, Lines{"BIN file too large for papertape, maximum 1572840 bytes"});
    EXPECT_EQ(reporter.log, StartedLog);
    EXPECT_EQ(ReadFile(selection.InputFileName), image);
}

TEST_F(ConvertToPaperTapeTest, LargestImageStillConverts)
{
    const std::string tape = Convert(std::string(MaxPaperTapeImageSize, '\0'), 0).value_or("");
    EXPECT_EQ(reporter.log, ConvertedLog);
    // 65535 full records of 24 + 2 + 4 + 48 + 4 + 2 characters, then the end record.
    ASSERT_EQ(tape.size(), 65535u * 61 + 11);
    // The size had to be asserted first, because the subtraction would wrap for a tape shorter
    // than 11 characters. The checksum is FF + FF = 01FE.
    EXPECT_EQ(tape.substr(tape.size() - 11), ";00FFFF01FE");
}

// A directory is refused like a missing file, with the same message, and the output is not created
// for either.
TEST_F(ConvertToPaperTapeTest, UnopenableInputCreatesNoOutput)
{
    std::filesystem::create_directory(folder.Path("folder.bin"));
    for (const std::string& input : {folder.Path("missing.bin"), folder.Path("folder.bin")}) {
        reporter = {};
        selection.InputFileName = input;
        ConvertToPaperTape(selection, reporter);
        EXPECT_EQ(reporter.messages, Lines{"Error opening file " + input});
        EXPECT_EQ(reporter.log, StartedLog);
        EXPECT_FALSE(test::FileExists(selection.OutputFileName));
    }
}

// Unlike the binary direction, the message for a tape output has no error number, whether the
// folder is missing or the path is a folder.
TEST_F(ConvertToPaperTapeTest, OutputThatCannotBeCreated)
{
    for (const std::string& output : {folder.Path("missing/prog.pap"), folder.Path("")}) {
        reporter = {};
        selection.OutputFileName = output;
        WriteFile(selection.InputFileName, "\x01");
        ConvertToPaperTape(selection, reporter);
        EXPECT_EQ(reporter.messages, Lines{"Error opening file " + output});
        EXPECT_EQ(reporter.log, StartedLog);
        EXPECT_EQ(ReadFile(selection.InputFileName), "\x01");
    }
}

#ifdef __linux__
// A full disk shows only when the buffer is written out: at the end for a
// short tape, in the middle for a long one.
TEST_F(ConvertToPaperTapeTest, FullDiskIsAWriteErrorAndNeverFinishes)
{
    // 3 bytes fit in a buffer until the end, while 200000 bytes make a tape of over 500000
    // characters.
    for (std::size_t size : {std::size_t{3}, std::size_t{200000}}) {
        reporter = {};
        const std::string image = test::CountingBytes(size);
        WriteFile(selection.InputFileName, image);
        selection.OutputFileName = "/dev/full";
        ConvertToPaperTape(selection, reporter);
        EXPECT_EQ(reporter.messages, Lines{"Error writing to file /dev/full"}) << size;
        EXPECT_EQ(reporter.log, StartedLog) << size;
        EXPECT_EQ(ReadFile(selection.InputFileName), image);
    }
}

// A file of the system's that claims 4096 bytes and holds only a few: the
// bytes run out in the middle of the first record.
TEST_F(ConvertToPaperTapeTest, InputShorterThanItsSizeIsAReadError)
{
    const std::string shortFile = "/sys/devices/system/cpu/online";
    if (!test::FileExists(shortFile))
        GTEST_SKIP() << "no " << shortFile << " here";
    const std::string content = ReadFile(shortFile);
    // With 24 bytes or more the first record would be filled, and the end of the bytes would no
    // longer fall inside it.
    if (content.empty() || content.size() >= 24)
        GTEST_SKIP() << shortFile << " holds " << content.size() << " bytes here";
    std::filesystem::create_symlink(shortFile, folder.Path("short.bin"));
    selection.InputFileName = folder.Path("short.bin");
    ConvertToPaperTape(selection, reporter);
    EXPECT_EQ(reporter.messages, Lines{"Error reading file " + selection.InputFileName});
    EXPECT_EQ(reporter.log, StartedLog);
    EXPECT_FALSE(test::FileExists(selection.OutputFileName));

    // The part of the record in the buffer came before the end of the bytes.
    reporter = {};
    // The partial record now has nowhere to go, so the write error is reported in place of the
    // read error.
    selection.OutputFileName = "/dev/full";
    EXPECT_FALSE(ConvertToPaperTape(selection, reporter).finished);
    EXPECT_EQ(reporter.messages, Lines{"Error writing to file /dev/full"});
}
#endif

#ifndef _WIN32
// An image needs its size, which a FIFO has not; and with no writer, just
// opening one would wait for ever.
TEST_F(ConvertToPaperTapeTest, FifoIsRefusedWithoutWaitingForAWriter)
{
    selection.InputFileName = folder.Path("pipe.bin");
    test::MakeFifo(selection.InputFileName);
    // Runs on its own thread so that a conversion stuck in opening the FIFO fails the test instead
    // of hanging it.
    auto converting = std::async(std::launch::async, [this] { return ConvertToPaperTape(selection, reporter); });
    if (converting.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the conversion waits for a writer";
        // Gives the stuck conversion a writer so that it can return; otherwise the get below would
        // wait for ever.
        test::FeedFifo(selection.InputFileName, "").wait();
    }
    ConversionOutcome refused;
    EXPECT_NO_THROW(refused = converting.get());
    EXPECT_FALSE(refused.finished);
    EXPECT_EQ(reporter.messages, Lines{"Error opening file " + selection.InputFileName});
    EXPECT_EQ(reporter.log, StartedLog);
    EXPECT_FALSE(test::FileExists(selection.OutputFileName));
}
#endif

TEST_F(ConvertToPaperTapeTest, InputIsLeftUnchanged)
{
    const std::string image = test::CountingBytes(1000);
    Convert(image);
    EXPECT_EQ(ReadFile(selection.InputFileName), image);
}

// What the writer produces, the reader takes back to the same bytes and
// the same start address, also when the addresses wrap.
class WriterReaderRoundTrip : public ConvertToPaperTapeTest,
                              public ::testing::WithParamInterface<std::pair<std::size_t, std::int32_t>> {};

TEST_P(WriterReaderRoundTrip, ReadsBackTheImage)
{
    const auto [size, start] = GetParam();
    const std::string image = test::CountingBytes(size);
    const std::string tape = Convert(image, start).value_or("");

    SelectionState back;
    back.InputFileName = selection.OutputFileName;
    back.InputExtension = "PAP";
    back.OutputFileName = folder.Path("back.bin");
    back.OutputExtension = "BIN";
    // A separate reporter, because the fixture's already holds the log of the first direction.
    test::RecordingReporter backReporter;
    ConvertToBinary(back, backReporter);

    // The streamed part is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(backReporter.messages.empty()) << backReporter.messages.front();
    EXPECT_EQ(ReadFile(back.OutputFileName), image);
    EXPECT_EQ(backReporter.log, (Lines{"Start address in " + back.InputFileName + " is " + Hex4Text(start),
                                       "Converting to binary finished"}));
}

// Sizes lie on both sides of the 24-byte record. 25 bytes at FFFF put the second record at 0017,
// and 70000 bytes are more than the whole address range, so addresses repeat within one tape.
INSTANTIATE_TEST_SUITE_P(Sizes, WriterReaderRoundTrip,
                         ::testing::Values(std::pair{std::size_t{1}, 0x0200}, std::pair{std::size_t{23}, 0},
                                           std::pair{std::size_t{24}, 0x0200}, std::pair{std::size_t{25}, 0xFFFF},
                                           std::pair{std::size_t{30}, 0xFFF0}, std::pair{std::size_t{70000}, 0x8000},
                                           std::pair{std::size_t{200000}, 0x0200}));

}  // namespace
}  // namespace zelto
