/*
 * Tests the choice of an input and an output file and the conversion that follows from it.
 * SelectInputFile and SelectOutputFile store a name and its upper-case extension in a
 * SelectionState and log them. ConvertSelection refuses missing tags, equal tags and two names of
 * one file, and otherwise takes its direction from the input's tag. The fixture's Choose makes
 * both selections and then empties the reporter, so the lines compared afterwards come from the
 * conversion alone.
 */
#include "convert/selectioncommands.h"
#include "recordingreporter.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

namespace zelto {
namespace {

using Lines = std::vector<std::string>;

TEST(TypeTagOf, IsTheLastExtensionInUpperCase)
{
    // The tag is what follows the last dot, unless a slash or backslash comes after that dot:
    // /work.d/prog has none. A name that begins with its dot still has a tag, and one that ends
    // with it has an empty one. Bytes outside ASCII pass through unchanged.
    for (const auto& [path, tag] : {std::pair{"/work/prog.bin", "BIN"},
                                    {"/work/prog.PAP", "PAP"},
                                    {"/work/prog.Pap", "PAP"},
                                    {"a.tar.gz", "GZ"},
                                    {"/work/prog", ""},
                                    {"/work.d/prog", ""},
                                    {"C:\\work.d\\prog", ""},
                                    {"C:\\work\\prog.bin", "BIN"},
                                    {"/work/prog.", ""},
                                    {"/work/.pap", "PAP"},
                                    {"/work/prog.bin\xC3\xA9", "BIN\xC3\xA9"}}) {
        EXPECT_EQ(TypeTagOf(path), tag) << path;
    }
}

TEST(SelectFiles, LogTheNameAndTheType)
{
    SelectionState selection;
    test::RecordingReporter reporter;
    SelectInputFile(selection, "/w/a.bin", reporter);
    SelectInputFile(selection, "/w/a.pap", reporter);
    SelectOutputFile(selection, "/w/b.PAP", reporter);
    SelectOutputFile(selection, "/w/b", reporter);
    // A name without an extension is logged as Binary, yet its stored extension stays empty, which
    // is what ConvertSelection goes by when it asks for both files.
    EXPECT_EQ(reporter.log, (Lines{"Input file is /w/a.bin", "Input type set to Binary", "Input file is /w/a.pap",
                                   "Input type set to Papertape", "Output file/w/b.PAP", "Output type set to Papertape",
                                   "Output file/w/b", "Output type set to Binary"}));
    EXPECT_EQ(selection.InputFileName, "/w/a.pap");
    EXPECT_EQ(selection.InputExtension, "PAP");
    EXPECT_EQ(selection.OutputFileName, "/w/b");
    EXPECT_EQ(selection.OutputExtension, "");
}

class ConvertSelectionTest : public ::testing::Test {
protected:
    // The files need not exist yet: several tests write the input only after this call.
    void Choose(const std::string& input, const std::string& output)
    {
        SelectInputFile(selection, folder.Path(input), reporter);
        SelectOutputFile(selection, folder.Path(output), reporter);
        reporter = {};
    }

    test::TempFolder folder;
    SelectionState selection;
    test::RecordingReporter reporter;
};

TEST_F(ConvertSelectionTest, NeedsBothFilesWithATag)
{
    const Lines message{"Please select input and output files"};
    // Nothing is selected at first; then the output lacks a tag, and last the input does. Choose
    // empties the reporter in between, so one message is expected each time.
    EXPECT_FALSE(ConvertSelection(selection, reporter).finished);
    EXPECT_EQ(reporter.messages, message);
    Choose("a.bin", "b");
    ConvertSelection(selection, reporter);
    EXPECT_EQ(reporter.messages, message);
    Choose("a", "b.pap");
    ConvertSelection(selection, reporter);
    EXPECT_EQ(reporter.messages, message);
}

TEST_F(ConvertSelectionTest, NeedsDifferentTags)
{
    // The tags are compared in upper case, so b.BIN counts as the same type as a.bin.
    for (const char* output : {"b.bin", "b.BIN"}) {
        Choose("a.bin", output);
        test::WriteFile(selection.InputFileName, "\x01");
        EXPECT_FALSE(ConvertSelection(selection, reporter).finished);
        EXPECT_EQ(reporter.messages, Lines{"Input and output tyep should be different, nothing to convert"});
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_FALSE(test::FileExists(selection.OutputFileName));
    }
}

TEST_F(ConvertSelectionTest, RefusesTheInputUnderAnotherName)
{
    for (const auto& [input, output, content] : {std::tuple{"a.bin", "a.pap", std::string("\x01\x02")},
                                                 {"b.pap", "b.bin", std::string(";030200A90060010E\r\n;0000010001")}}) {
        test::WriteFile(folder.Path(input), content);
        // A hard link gives one file two names with different tags, which comparing the paths
        // would not reveal. Writing the output would overwrite the input, so the content is
        // checked afterwards.
        std::filesystem::create_hard_link(folder.Path(input), folder.Path(output));
        Choose(input, output);
        EXPECT_FALSE(ConvertSelection(selection, reporter).finished);
        EXPECT_EQ(reporter.messages, Lines{"Input and output are the same file, nothing to convert"});
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_EQ(test::ReadFile(folder.Path(input)), content);
    }
}

TEST_F(ConvertSelectionTest, OnlyTheInputTagChoosesTheDirection)
{
    Choose("prog.pap", "prog.txt");
    // The record holds 03 bytes for address 0200 and ends with their sum: 03+02+00+A9+00+60 is
    // 010E. The closing record has a count of 00, the number of records, 0001, and its own sum.
    test::WriteFile(selection.InputFileName, ";030200A90060010E\r\n;0000010001");
    const ConversionOutcome read = ConvertSelection(selection, reporter);
    EXPECT_TRUE(read.finished);
    EXPECT_EQ(read.tapeStartAddr, 0x0200);
    // The output's tag is TXT, but a PAP input is enough to have the tape decoded to plain bytes.
    EXPECT_EQ(test::ReadFile(selection.OutputFileName), std::string("\xA9\x00\x60", 3));

    // The other way round: a DAT input is taken as plain bytes, and the result is the same tape as
    // above.
    Choose("prog.dat", "prog.pap");
    test::WriteFile(selection.InputFileName, std::string("\xA9\x00\x60", 3));
    EXPECT_TRUE(ConvertSelection(selection, reporter).finished);
    EXPECT_EQ(test::ReadFile(selection.OutputFileName), ";030200A90060010E\r\n;0000010001");
    EXPECT_EQ(reporter.log, (Lines{"Converting to papertape", "Converting to papertape finished"}));
}

}  // namespace
}  // namespace zelto
