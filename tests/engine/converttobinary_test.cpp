/*
 * Converts papertapes in a test folder to binary and compares the bytes written, the log, the
 * messages and the outcome with exact expectations. One fixture names the input and output; a test
 * writes a tape, converts it, then looks at the reporter and the output file. Good tapes come from
 * a worked example or from a builder that adds correct checksums, and two tables of damaged tapes
 * drive most failure cases. Tapes from those tables also go through the reader in memory, which
 * must give the same result. Loops that convert more than once start each round with an empty
 * reporter.
 */
#include "conversiontest.h"
#include "convert/converttobinary.h"
#include "formats/papertape/tapereader.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <numeric>
#include <string>

namespace zelto {
namespace {

using test::ReadFile;
using test::WriteFile;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Three bytes at 0200, then the end record. The data checksum adds the count, both address bytes
// and the data: 03 + 02 + 00 + A9 + 00 + 60 = 010E. The end record has a count of 00, the number
// of data records, 0001, and a checksum of its own.
const std::string WorkedExample = ";030200A90060010E\r\n;0000010001";
// The s suffix keeps the zero byte in the middle; a plain literal would end there and leave a
// single byte.
const std::string WorkedBytes = "\xA9\x00\x60"s;

// A data record with a correct checksum (to its low 16 bits).
std::string Record(std::uint32_t address, const std::string& data)
{
    // Fills the digits from the right and drops what does not fit, so four digits keep the low 16
    // bits of a value. The long tapes count on this: address 10008 comes out as 0008.
    auto hex = [](std::uint32_t value, int digits) {
        std::string text(static_cast<std::size_t>(digits), '0');
        for (int i = digits - 1; i >= 0; --i, value >>= 4)
            text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
        return text;
    };
    // The address goes into the sum as two separate bytes. Bits above the low 16 are left out,
    // just as they are in the four digits written.
    std::uint32_t sum = static_cast<std::uint32_t>(data.size()) + (address & 0xFF) + ((address >> 8) & 0xFF);
    std::string record = ";" + hex(static_cast<std::uint32_t>(data.size()), 2) + hex(address, 4);
    for (char c : data) {
        // Goes through unsigned char because a plain char may be signed, and FF would then count
        // as -1.
        sum += static_cast<unsigned char>(c);
        record += hex(static_cast<unsigned char>(c), 2);
    }
    return record + hex(sum, 4) + "\r\n";
}

// Sets up prog.pap as the input and prog.bin as the output. A test may change either name before
// it converts.
class ConvertToBinaryTest : public test::ConversionTest {
protected:
    ConvertToBinaryTest()
    {
        selection.InputFileName = folder.Path("prog.pap");
        selection.InputExtension = "PAP";
        selection.OutputFileName = folder.Path("prog.bin");
        selection.OutputExtension = "BIN";
    }

    // Keeps the outcome in the member and returns the output's bytes, so a test can check both
    // along with the reporter. The reporter is not reset here, so a second call in one test would
    // need that done first.
    std::string Convert(const std::string& tape)
    {
        WriteFile(selection.InputFileName, tape);
        outcome = ConvertToBinary(selection, reporter);
        return ReadFile(selection.OutputFileName);
    }

    // The whole log of a successful conversion, in order, with the address as four hex digits.
    // Comparing the whole list also shows that nothing else was logged.
    Lines FinishedLog(const std::string& startAddress) const
    {
        return {"Start address in " + selection.InputFileName + " is " + startAddress,
                "Converting to binary finished"};
    }

    ConversionOutcome outcome;
};

TEST_F(ConvertToBinaryTest, ReadsTheWorkedExample)
{
    EXPECT_EQ(Convert(WorkedExample), WorkedBytes);
    EXPECT_EQ(reporter.log, FinishedLog("0200"));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.tapeStartAddr, 0x0200);
}

TEST_F(ConvertToBinaryTest, SkipsNoiseBetweenAnyTwoCharacters)
{
    // Lower-case letters, blanks, line ends, a NUL, a full stop and a hyphen are dropped, even
    // between the two digits of one byte. The octal escape before A9 ends at the A, so it stands
    // for a single NUL.
    const std::string noisy = "title in lower case\r\n ;0 3\t0200\0A9.00-60 01\r0E\n\n;00 00 01 00 01"s;
    EXPECT_EQ(Convert(noisy), WorkedBytes);
    EXPECT_EQ(reporter.log, FinishedLog("0200"));
}

// The tail has capitals and extra record marks, which would fail if they were read as a record.
// The normal result shows that reading stops with the end record's checksum.
TEST_F(ConvertToBinaryTest, NothingAfterTheEndRecordIsRead)
{
    EXPECT_EQ(Convert(WorkedExample + "\0\0\x1A garbage ZZZ;;"s), WorkedBytes);
    EXPECT_EQ(reporter.log, FinishedLog("0200"));
}

// No data records agrees with the end record's count of 0000, so the tape is good. With no record
// to take a start address from, the log gives 0000.
TEST_F(ConvertToBinaryTest, EndRecordAloneGivesAnEmptyImage)
{
    EXPECT_EQ(Convert(";0000000000"), "");
    EXPECT_EQ(reporter.log, FinishedLog("0000"));
}

// FFF0 plus 24 bytes is 10008, so the next record has to say 0008 to count as continuous. The
// start address stays that of the first record, although a later one is lower.
TEST_F(ConvertToBinaryTest, AddressesRunOnFromZeroPastTheTop)
{
    const std::string tape = Record(0xFFF0, std::string(24, '\0')) + Record(0x0008, std::string(6, '\0')) + ";0000020002";
    EXPECT_EQ(Convert(tape), std::string(30, '\0'));
    EXPECT_EQ(reporter.log, FinishedLog("FFF0"));
    EXPECT_EQ(outcome.tapeStartAddr, 0xFFF0);
}

// 255 bytes of FF add up to 65025. With the count and address FF00 the first sum is 65535, which
// just fits. With address FFFF the second is 65790, or 100FE, and the tape carries 00FE, so the
// low 16 bits alone may be compared. The addresses still join, as FF00 plus 255 is FFFF.
TEST_F(ConvertToBinaryTest, SumsPastSixteenBitsAreAccepted)
{
    const std::string data(255, '\xFF');
    const std::string tape = Record(0xFF00, data) + Record(0xFFFF, data) + ";0000020002";
    EXPECT_EQ(Convert(tape), data + data);
    EXPECT_EQ(reporter.log, FinishedLog("FF00"));
}

struct BadTape {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores.
    const char* what;
    // A std::string and not a char pointer, so that a tape can contain NUL characters.
    std::string tape;
    std::string message;  // "%s" stands for the input's path
};

// Replaces the first %s and returns a message without one unchanged. One table can thus serve both
// the file's path and the name given to the reader in memory.
std::string Expand(std::string text, const std::string& path)
{
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

// Joins the table's parameter to the fixture, so each case gets the same file names and reporter
// as the single tests.
class BrokenTape : public ConvertToBinaryTest, public ::testing::WithParamInterface<BadTape> {};

// One message; no output is left where there was none, and an old one
// stays as it was. The tape in memory gets the same message.
TEST_P(BrokenTape, ShowsOneMessageAndLeavesNoOutput)
{
    const BadTape& bad = GetParam();
    // Long and patterned, so an old output that was truncated or partly overwritten could not
    // compare equal.
    const std::string old = test::CountingBytes(70000);
    for (const bool outputExists : {false, true}) {
        // Each round must see its own message alone, since the whole list is compared with one
        // line.
        reporter = {};
        if (outputExists)
            WriteFile(selection.OutputFileName, old);
        WriteFile(selection.InputFileName, bad.tape);
        outcome = ConvertToBinary(selection, reporter);
        EXPECT_EQ(reporter.messages, Lines{Expand(bad.message, selection.InputFileName)});
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.tapeStartAddr);
        EXPECT_EQ(ReadFile(selection.InputFileName), bad.tape);
        if (outputExists) {
            EXPECT_EQ(ReadFile(selection.OutputFileName), old);
        }
        // Listing the folder also catches a temporary file left beside the output.
        EXPECT_EQ(folder.Names(), (outputExists ? Lines{"prog.bin", "prog.pap"} : Lines{"prog.pap"}));
    }

    TapeContents contents;
    std::string failure;
    // The name passed here takes the place of the path in the message; the rest of the wording
    // must be the same.
    EXPECT_FALSE(ReadPaperTapeText(bad.tape, "the tape", contents, failure));
    EXPECT_EQ(failure, Expand(bad.message, "the tape"));
}

const std::string ReadError = "Error reading or invalid character in file %s";
const std::string NonHex = "Invalid non-hex character in file %s";

INSTANTIATE_TEST_SUITE_P(
    Tapes, BrokenTape,
    ::testing::Values(
        BadTape{"Empty", "", ReadError},
        BadTape{"OnlyNoise", "\r\n  \t lower case only\0"s, ReadError},
        BadTape{"NoEndRecord", WorkedExample.substr(0, 19), ReadError},
        BadTape{"EndsInCount", ";0", ReadError},
        // Both digits are read before either is checked.
        BadTape{"EndsAfterAnInvalidDigit", ";G", ReadError},
        BadTape{"EndsInAddress", ";03020", ReadError},
        BadTape{"EndsInData", ";030200A900", ReadError},
        BadTape{"EndsInChecksum", ";030200A90060010", ReadError},
        BadTape{"EndsInRecordCount", WorkedExample.substr(0, 23), ReadError},
        BadTape{"EndsInEndChecksum", WorkedExample.substr(0, 28), ReadError},
        BadTape{"CapitalTitle", "TAPE\r\n" + WorkedExample, "Record start expected in papertape"},
        BadTape{"DigitForMark", "0" + WorkedExample, "Record start expected in papertape"},
        BadTape{"SecondMarkMissing", ";030200A90060010E\r\n0000010001", "Record start expected in papertape"},
        BadTape{"LetterInCount", ";G30200A90060010E\r\n;0000010001", NonHex},
        BadTape{"MarkInAddress", ";03020;A90060010E\r\n;0000010001", NonHex},
        BadTape{"LetterInData", ";030200A900Z0010E\r\n;0000010001", NonHex},
        BadTape{"LetterInChecksum", ";030200A9006001XE\r\n;0000010001", NonHex},
        BadTape{"LetterInRecordCount", ";030200A90060010E\r\n;00000H0001", NonHex},
        // The skipped letters shift every digit after them.
        BadTape{"LowerCaseDigits", ";030200a90060010e\r\n;0000010001", NonHex},
        BadTape{"DataChecksum", ";030200A90060010F\r\n;0000010001", "Checksum error in %s"},
        BadTape{"Gap", Record(0x0200, "\x01\x02\x03") + Record(0x0204, "\x04") + ";0000020002",
                "No continous start address in line 1"},
        BadTape{"Overlap", Record(0x0200, "\x01\x02") + Record(0x0202, "\x03") + Record(0x0202, "\x04") + ";0000030003",
                "No continous start address in line 2"},
        BadTape{"RecordCount", ";030200A90060010E\r\n;0000020002", "Error in number of records in papertape"},
        BadTape{"LetterInEndChecksum", ";030200A90060010E\r\n;00000100G1", NonHex},
        BadTape{"EndChecksum", ";030200A90060010E\r\n;0000010002", "Checksum error in papertape"},
        // The record count is checked before the checksum is read.
        BadTape{"RecordCountBeforeChecksum", ";030200A90060010E\r\n;000002", "Error in number of records in papertape"},
        BadTape{"CountsMissingRecords", ";0000010001", "Error in number of records in papertape"}),
    [](const ::testing::TestParamInfo<BadTape>& info) { return std::string(info.param.what); });

// Faults far into a long tape, past the first buffers of it: the clean
// records before them are read in place, the spoilt one character by
// character, and both ways must give what reading every character would.
struct LateFault {
    // Part of the test's name, under the same rules as in BadTape.
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They receive
    // the correct record with its line end and return what goes on the tape instead.
    std::string (*spoil)(const std::string& record);  // of the record at FaultyRecord
    std::string message;                              // empty: the tape is read to its end
};

// At 61 characters a record, 152500 characters come before the fault. All 3000 records hold 72000
// bytes, so the addresses, starting at 1000, pass FFFF on the way: record 2560 is at 0000 again.
constexpr std::uint32_t LongTapeRecords = 3000;
// Counted from zero, as is the line number in the address message.
constexpr std::uint32_t FaultyRecord = 2500;

// Every byte depends on the record's number as well as on its place, so a record that is lost,
// doubled or swapped with its neighbour changes the image.
std::string LongTapeData(std::uint32_t record)
{
    std::string data(24, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(record * 31 + i * 7);
    return data;
}

class ConvertToBinaryLateFault : public ConvertToBinaryTest, public ::testing::WithParamInterface<LateFault> {};

// Sends one tape through the file conversion and through the reader in memory. For harmless noise
// both must give the full image, and for a real fault both must give the same message.
TEST_P(ConvertToBinaryLateFault, GivesWhatReadingEveryCharacterWould)
{
    const LateFault& fault = GetParam();
    // A cut tape ends with the spoilt record.
    const bool cut = fault.message == ReadError;
    std::string tape;
    std::string expected;
    for (std::uint32_t i = 0; i < (cut ? FaultyRecord + 1 : LongTapeRecords); ++i) {
        const std::string data = LongTapeData(i);
        // Past the top this value needs more than 16 bits. Record writes and sums the low 16,
        // which makes the address wrap as the reader expects.
        const std::string record = Record(0x1000 + 24 * i, data);
        tape += i == FaultyRecord ? fault.spoil(record) : record;
        expected += data;
    }
    // 0BB8 is 3000 records, and 0B + B8 = C3 is the checksum. A cut tape gets no end record,
    // because it has to stop inside the faulty one.
    if (!cut)
        tape += ";000BB800C3";
    WriteFile(selection.InputFileName, tape);
    outcome = ConvertToBinary(selection, reporter);
    TapeContents contents;
    std::string failure;
    // Gets the input's path as its name, so that its message can be compared word for word with
    // the reported one.
    const bool read = ReadPaperTapeText(tape, selection.InputFileName, contents, failure);
    if (fault.message.empty()) {
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(reporter.log, FinishedLog("1000"));
        EXPECT_EQ(ReadFile(selection.OutputFileName), expected);
        EXPECT_TRUE(read);
        EXPECT_EQ(std::string(contents.image.begin(), contents.image.end()), expected);
        EXPECT_EQ(contents.startAddr, 0x1000);
    } else {
        EXPECT_EQ(reporter.messages, Lines{Expand(fault.message, selection.InputFileName)});
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(test::FileExists(selection.OutputFileName));
        EXPECT_FALSE(read);
        EXPECT_EQ(failure, reporter.messages.front());
    }
}

// The mark, count and address take seven characters, so data byte n, from zero, starts at 7 + 2n.
// The noise at 9 falls between the first two bytes, and the cut after 28 characters leaves ten
// whole bytes and one digit of the next.
INSTANTIATE_TEST_SUITE_P(
    LongTape, ConvertToBinaryLateFault,
    ::testing::Values(
        LateFault{"NoiseInsideTheRecord", [](const std::string& r) { return r.substr(0, 9) + " \r\n\t" + r.substr(9); },
                  ""},
        LateFault{"LowerCaseTitleBeforeTheRecord", [](const std::string& r) { return "next part\r\n" + r; }, ""},
        LateFault{"Checksum",
                  [](const std::string& r) {
                      std::string spoilt = r;
                      // The third character from the end is the checksum's last digit, in front of
                      // the two characters of the line end. The new digit differs from the old and
                      // is still hex, so the sum is what fails.
                      spoilt[spoilt.size() - 3] = spoilt[spoilt.size() - 3] == '0' ? '1' : '0';
                      return spoilt;
                  },
                  "Checksum error in %s"},
        LateFault{"LetterInTheData",
                  [](const std::string& r) {
                      std::string spoilt = r;
                      // The high digit of the sixth data byte. A capital G is neither a digit nor
                      // skipped, so it is reported.
                      spoilt[7 + 2 * 5] = 'G';
                      return spoilt;
                  },
                  NonHex},
        LateFault{"Gap", [](const std::string&) { return Record(0x1000 + 24 * FaultyRecord + 1, LongTapeData(FaultyRecord)); },
                  "No continous start address in line 2500"},
        LateFault{"CutInTheData", [](const std::string& r) { return r.substr(0, 7 + 2 * 10 + 1); }, ReadError}),
    [](const ::testing::TestParamInfo<LateFault>& info) { return std::string(info.param.what); });

// Each of these inputs must be refused on opening, before an output file comes into being.
TEST_F(ConvertToBinaryTest, TapeThatCannotBeOpenedCreatesNoOutput)
{
    std::filesystem::create_directory(folder.Path("folder.pap"));
    std::vector<std::string> inputs{folder.Path("missing.pap"), folder.Path("folder.pap")};
#ifdef __linux__
    // An endless stream of skipped characters would never reach an end record.
    std::filesystem::create_symlink("/dev/zero", folder.Path("zero.pap"));
    inputs.push_back(folder.Path("zero.pap"));
#endif
    for (const std::string& input : inputs) {
        reporter = {};
        selection.InputFileName = input;
        ConvertToBinary(selection, reporter);
        EXPECT_EQ(reporter.messages, Lines{"Error opening file " + input});
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_FALSE(test::FileExists(selection.OutputFileName));
    }
}

// The tape is good, so the missing folder is the one cause of failure. A binary output's message
// carries the system's error number.
TEST_F(ConvertToBinaryTest, MissingOutputFolderGivesErrorNumber)
{
    selection.OutputFileName = folder.Path("missing/prog.bin");
    WriteFile(selection.InputFileName, WorkedExample);
    ConvertToBinary(selection, reporter);
    EXPECT_EQ(reporter.messages, Lines{"Error " + std::to_string(ENOENT) + " opening file " + selection.OutputFileName});
    EXPECT_TRUE(reporter.log.empty());
}

TEST_F(ConvertToBinaryTest, DirectoryAsOutputCannotBeCreated)
{
    // With an empty name the path is that of the folder itself, so the error number is EISDIR and
    // not ENOENT.
    selection.OutputFileName = folder.Path("");
    WriteFile(selection.InputFileName, WorkedExample);
    ConvertToBinary(selection, reporter);
    EXPECT_EQ(reporter.messages, Lines{"Error " + std::to_string(EISDIR) + " opening file " + selection.OutputFileName});
}

#ifdef __linux__
// Opening /dev/full succeeds and writing to it fails for lack of space, so the fault appears when
// buffered bytes go out. For the long tape that happens before its end is read, and no start
// address is given.
TEST_F(ConvertToBinaryTest, FullDiskIsAWriteErrorAndNeverFinishes)
{
    std::string tape;
    const std::string data(24, '\x5A');
    const int records = 4000;  // more than one buffer of output
    // 96000 bytes in all, so the addresses pass FFFF once: record 2731 would be at 10008 and says
    // 0008.
    for (int i = 0; i < records; ++i)
        tape += Record(static_cast<std::uint32_t>(i * 24), data);
    // 0FA0 is 4000 records, and 0F + A0 = AF.
    tape += ";000FA000AF";
    for (const std::string& input : {WorkedExample, tape}) {
        reporter = {};
        WriteFile(selection.InputFileName, input);
        selection.OutputFileName = "/dev/full";
        outcome = ConvertToBinary(selection, reporter);
        EXPECT_EQ(reporter.messages, Lines{"Error writing to file /dev/full"});
        EXPECT_FALSE(outcome.finished);
        // The short tape was read to its end before its bytes were written out.
        EXPECT_EQ(outcome.tapeStartAddr, input == WorkedExample ? std::optional<std::int32_t>(0x0200) : std::nullopt);
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_EQ(ReadFile(selection.InputFileName), input);
    }
}

// The bytes in the buffer were written before the reader stopped, as the
// reader sees it: when they cannot be written out, that is the failure.
TEST_F(ConvertToBinaryTest, WriteErrorOfTheBufferedBytesComesBeforeTheTapesFault)
{
    // Both tapes give three data bytes and then fail, the first by a checksum that is one too
    // high, the second by stopping before the end record.
    for (const std::string& tape : {";030200A90060010F\r\n;0000010001"s, WorkedExample.substr(0, 19)}) {
        reporter = {};
        WriteFile(selection.InputFileName, tape);
        selection.OutputFileName = "/dev/full";
        outcome = ConvertToBinary(selection, reporter);
        EXPECT_EQ(reporter.messages, Lines{"Error writing to file /dev/full"}) << tape;
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.tapeStartAddr);
    }
}

// A tape from another program through a FIFO: it has no size, and needs none.
TEST_F(ConvertToBinaryTest, TapeComesThroughAFifo)
{
    test::MakeFifo(selection.InputFileName);
    // Opening a FIFO normally waits for the other end, so the feeding has to run alongside the
    // conversion.
    std::future<bool> feeding = test::FeedFifo(selection.InputFileName, WorkedExample);
    outcome = ConvertToBinary(selection, reporter);
    EXPECT_TRUE(feeding.get());
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(ReadFile(selection.OutputFileName), WorkedBytes);
    EXPECT_EQ(reporter.log, FinishedLog("0200"));
}
#endif

TEST_F(ConvertToBinaryTest, TapeIsLeftUnchanged)
{
    // The checksum says 010F where 010E is due, so this is the input of a conversion that fails.
    const std::string tape = ";030200A90060010F\r\n;0000010001";
    WriteFile(selection.InputFileName, tape);
    ConvertToBinary(selection, reporter);
    EXPECT_EQ(ReadFile(selection.InputFileName), tape);
}

}  // namespace
}  // namespace zelto
