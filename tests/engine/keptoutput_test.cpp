// What a conversion does to an output that is there already: a failed
// one leaves it as it was, and leaves nothing where there was nothing; one
// that goes through replaces it under its own name, link and permissions.

#include "conversiontest.h"
#include "convert/selectioncommands.h"
#include "formats/papertape/tapewriter.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>
#include <tuple>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zelto {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;
using Lines = std::vector<std::string>;

using namespace std::string_literals;

const std::string WorkedTape = ";030200A90060010E\r\n;0000010001";
const std::string WorkedBytes = "\xA9\x00\x60"s;

// A tape of records full of bytes: its image is bytes long.
std::string TapeOf(std::size_t bytes)
{
    std::string tape;
    std::string failure;
    const std::string image = test::CountingBytes(bytes);
    WritePaperTapeText(std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()), 0, "image",
                       tape, failure);
    return tape;
}

class KeptOutput : public test::ConversionTest {
protected:
    // Selects input and output in the folder as the window would.
    void Select(const std::string& input, const std::string& output)
    {
        test::RecordingReporter quiet;
        SelectInputFile(selection, folder.Path(input), quiet);
        SelectOutputFile(selection, folder.Path(output), quiet);
    }

    ConversionOutcome Convert() { return ConvertSelection(selection, reporter); }

    // An old output, larger than any the tests write, so that a partial
    // or a truncated one shows.
    const std::string old = test::CountingBytes(300000);
};

struct FailedRun {
    const char* what;
    std::string input;
    std::string inputBytes;
    std::string output;
    std::string message;  // "%i" stands for the input's path, "%o" for the output's
    std::uint64_t fileSizeLimit = 0;  // bytes; 0 for none
};

std::string Expand(std::string text, const std::string& input, const std::string& output)
{
    for (const auto& [mark, path] : {std::pair{"%i", input}, {"%o", output}}) {
        if (const std::size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, path);
    }
    return text;
}

class FailingConversion : public KeptOutput, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(FailingConversion, LeavesTheOldOutputOrNone)
{
    const FailedRun& run = GetParam();
    Select(run.input, run.output);
    const std::string message = Expand(run.message, selection.InputFileName, selection.OutputFileName);
    for (const bool outputExists : {false, true}) {
        reporter = {};
        WriteFile(selection.InputFileName, run.inputBytes);
        if (outputExists)
            WriteFile(selection.OutputFileName, old);
        {
#ifndef _WIN32
            std::optional<test::FileSizeLimit> limit;
            if (run.fileSizeLimit != 0)
                limit.emplace(run.fileSizeLimit);
#else
            if (run.fileSizeLimit != 0)
                GTEST_SKIP() << "no file size limit here";
#endif
            EXPECT_FALSE(Convert().finished);
        }
        EXPECT_EQ(reporter.messages, Lines{message});
        for (const std::string& line : reporter.log)
            EXPECT_EQ(line.find("finished"), std::string::npos) << line;
        if (outputExists) {
            EXPECT_EQ(ReadFile(selection.OutputFileName), old);
        }
        Lines left{run.input};
        if (outputExists)
            left.push_back(run.output);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(folder.Names(), left);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FailingConversion,
    ::testing::Values(FailedRun{"BadTape", "bad.pap", ";030200A90060010F\r\n;0000010001", "keep.bin", "Checksum error in %i"},
                      // The records before the cut fill more than a buffer.
                      FailedRun{"CutTape", "cut.pap", TapeOf(100000).substr(0, 200000), "keep.bin",
                                "Error reading or invalid character in file %i"},
                      FailedRun{"EmptyImage", "empty.bin", "", "victim.pap", "Empty  BIN file, nothing to convert"},
                      FailedRun{"FileSizeLimitWritingATape", "big.bin", test::CountingBytes(200000), "big.pap",
                                "Error writing to file %o", 100000},
                      FailedRun{"FileSizeLimitWritingAnImage", "big.pap", TapeOf(200000), "big.bin",
                                "Error writing to file %o", 100000}),
    [](const ::testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.what); });

TEST_F(KeptOutput, ConversionThatGoesThroughReplacesTheOldOutput)
{
    Select("prog.pap", "prog.bin");
    WriteFile(selection.InputFileName, WorkedTape);
    WriteFile(selection.OutputFileName, old);
    EXPECT_TRUE(Convert().finished);
    EXPECT_EQ(ReadFile(selection.OutputFileName), WorkedBytes);
    EXPECT_EQ(folder.Names(), (Lines{"prog.bin", "prog.pap"}));
}

// A folder by the output's name stays as it is, with nothing put beside it.
TEST_F(KeptOutput, FolderInTheWayStaysAsItIs)
{
    for (const auto& [input, output, message] :
         {std::tuple{"prog.pap", "dir.bin", "Error " + std::to_string(EISDIR) + " opening file %o"},
          std::tuple{"prog.bin", "dir.pap", std::string("Error opening file %o")}}) {
        reporter = {};
        Select(input, output);
        fs::create_directory(selection.OutputFileName);
        WriteFile(selection.OutputFileName + "/inside", "kept");
        WriteFile(selection.InputFileName, input == std::string("prog.pap") ? WorkedTape : "\x01");
        EXPECT_FALSE(Convert().finished);
        EXPECT_EQ(reporter.messages, Lines{Expand(message, selection.InputFileName, selection.OutputFileName)});
        EXPECT_TRUE(fs::is_directory(selection.OutputFileName));
        EXPECT_EQ(ReadFile(selection.OutputFileName + "/inside"), "kept");
        fs::remove_all(selection.OutputFileName);
        fs::remove(selection.InputFileName);
        EXPECT_TRUE(folder.Names().empty());
    }
}

#ifndef _WIN32
// The link stays a link, and the file it leads to (in another folder,
// named relative to the link) gets the new content: also when that file
// is not there yet.
TEST_F(KeptOutput, LinkToTheOutputStaysALink)
{
    fs::create_directory(folder.Path("real"));
    fs::create_symlink("real/prog.bin", folder.Path("link.bin"));
    Select("prog.pap", "link.bin");
    WriteFile(selection.InputFileName, WorkedTape);
    for (const bool targetExists : {false, true}) {
        if (targetExists)
            WriteFile(folder.Path("real/prog.bin"), old);
        EXPECT_TRUE(Convert().finished);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(selection.OutputFileName)));
        EXPECT_EQ(ReadFile(folder.Path("real/prog.bin")), WorkedBytes);
        EXPECT_EQ(folder.Names(), (Lines{"link.bin", "prog.pap", "real"}));
        EXPECT_EQ(test::NamesIn(folder.Path("real")), Lines{"prog.bin"});
    }
}

TEST_F(KeptOutput, ReplacementKeepsThePermissionsAndANewFileGetsTheUsualOnes)
{
    Select("prog.pap", "prog.bin");
    WriteFile(selection.InputFileName, WorkedTape);
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(Convert().finished);
    EXPECT_EQ(fs::status(selection.OutputFileName).permissions(), fs::perms(0644));
    fs::permissions(selection.OutputFileName, fs::perms(0604));
    EXPECT_TRUE(Convert().finished);
    ::umask(mask);
    EXPECT_EQ(fs::status(selection.OutputFileName).permissions(), fs::perms(0604));
}

// Neither a device nor a FIFO is replaced by a file: both get the output
// in place, and a device's failure is still reported.
TEST_F(KeptOutput, OutputThatIsNoFileIsWrittenInPlace)
{
    Select("prog.pap", "pipe.bin");
    WriteFile(selection.InputFileName, WorkedTape);
    test::MakeFifo(selection.OutputFileName);
    auto draining = test::DrainFifo(selection.OutputFileName);
    EXPECT_TRUE(Convert().finished);
    EXPECT_EQ(draining.get(), std::optional(WorkedBytes));
    EXPECT_TRUE(fs::is_fifo(selection.OutputFileName));
    EXPECT_EQ(folder.Names(), (Lines{"pipe.bin", "prog.pap"}));

#ifdef __linux__
    reporter = {};
    fs::create_symlink("/dev/full", folder.Path("full.bin"));
    selection.OutputFileName = folder.Path("full.bin");
    EXPECT_FALSE(Convert().finished);
    EXPECT_EQ(reporter.messages, Lines{"Error writing to file " + selection.OutputFileName});
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(selection.OutputFileName)));
    EXPECT_EQ(folder.Names(), (Lines{"full.bin", "pipe.bin", "prog.pap"}));
#endif
}
#endif

}  // namespace
}  // namespace zelto
