// Reading a recording, the longest work a conversion does, tells the
// reporter how far it has got, so that a terminal can show it.

#include "conversiontest.h"
#include "convert/imageconversion.h"
#include "convert/selectioncommands.h"
#include "testfiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <string>

namespace zelto {
namespace {

class RecordingProgress : public test::ConversionTest {
protected:
    void Select(const std::string& input, const std::string& output)
    {
        test::RecordingReporter quiet;
        SelectInputFile(selection, folder.Path(input), quiet);
        SelectOutputFile(selection, folder.Path(output), quiet);
    }
};

std::int64_t FramesOf(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return -1;
    sf_close(file);
    return info.frames;
}

// Converted or listed, the recording's frames are told as they are read:
// in many steps, never going back, up to all of them, each with the total.
TEST_F(RecordingProgress, ReadingARecordingTellsItsFramesUpToAll)
{
    test::WriteFile(folder.Path("prog.bin"), test::CountingBytes(100));
    Select("prog.bin", "prog.wav");
    ASSERT_TRUE(ConvertSelection(selection, reporter).finished);
    const std::int64_t frames = FramesOf(selection.OutputFileName);
    ASSERT_GT(frames, 0);

    Select("prog.wav", "prog.pap");
    for (const bool listing : {false, true}) {
        reporter = {};
        if (listing)
            EXPECT_TRUE(ListFile(selection.InputFileName, reporter));
        else
            EXPECT_TRUE(ConvertSelection(selection, reporter).finished);
        ASSERT_GT(reporter.progress.size(), 10u) << "listing " << listing;
        std::int64_t before = 0;
        for (const auto& [done, total] : reporter.progress) {
            EXPECT_GT(done, before);
            EXPECT_EQ(total, frames);
            before = done;
        }
        EXPECT_EQ(reporter.progress.back().first, frames) << "listing " << listing;
    }
}

}  // namespace
}  // namespace zelto
