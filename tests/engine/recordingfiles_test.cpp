// Recordings as a kind of file: a block a record, each loaded by the
// board's loader at its own address, and read back as the blocks.

#include "boardloader.h"
#include "formats/cassette/audiofile.h"
#include "formats/cassette/cassettefiles.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace zelto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Three blocks, the last two one byte apart so that they stay two.
MemoryImage ThreeBlocks()
{
    // Added out of order, but Blocks() lists them by address: $0200, $1000, $1005. The records,
    // their IDs and the indexes in the tests below follow that order.
    MemoryImage image;
    for (const auto& [address, bytes] : {std::pair<std::uint16_t, Bytes>{0x1000, {0xEA, 0x4C, 0x00, 0x10}},
                                         {0x0200, {0xA9, 0x00, 0x60}},
                                         {0x1005, {0x11, 0x22}}}) {
        EXPECT_EQ(image.Add(address, bytes.data(), bytes.size(), "test"), std::nullopt);
    }
    return image;
}

// Gathers the whole recording into one run of samples and returns its rate through rate, so that
// the board's loader can be run over the same samples once for each ID.
std::vector<float> Samples(const std::string& path, int& rate)
{
    tape::AudioFileInput input;
    std::string failure;
    EXPECT_TRUE(input.Open(path, failure)) << failure;
    rate = input.SampleRate();
    std::vector<float> all;
    std::vector<float> chunk;
    // An empty chunk marks the end of the recording; a read that fails stops the loop too.
    while (input.Read(chunk, failure) && !chunk.empty())
        all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

// Writes with the speed fixed at 3, which the expected notes name. Without an id the choice of the
// first ID is left to WriteRecordingFile.
bool Write(const MemoryImage& image, const std::string& path, std::optional<std::uint8_t> id,
           std::vector<std::string>& notes, std::string& failure)
{
    WriteOptions options;
    options.id = id;
    options.speed = 3;
    return WriteRecordingFile(image, path, options, notes, failure);
}

class RecordingFileTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

// In every format, the lossy ones at their encoders' default quality too.
TEST_F(RecordingFileTest, EachBlockIsARecordThatTheBoardLoadsAtItsAddress)
{
    const MemoryImage image = ThreeBlocks();
    for (const std::string name : {"three.wav", "three.flac", "three.aiff", "three.ogg", "three.opus", "three.mp3"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.Path(name);
        std::vector<std::string> notes;
        std::string failure;
        ASSERT_TRUE(Write(image, path, 0x20, notes, failure)) << failure;
        // One note a record, in the order of the blocks; the IDs are in hex and the ranges include
        // their last byte.
        EXPECT_EQ(notes, (std::vector<std::string>{"Writing record ID 20, $0200-$0202, 3 bytes, speed 3",
                                                    "Writing record ID 21, $1000-$1003, 4 bytes, speed 3",
                                                    "Writing record ID 22, $1005-$1006, 2 bytes, speed 3"}));

        int rate = 0;
        const std::vector<float> samples = Samples(path, rate);
        for (std::size_t i = 0; i < image.Blocks().size(); ++i) {
            const MemoryBlock& block = image.Blocks()[i];
            // Each call gets the full recording, so for the second and third ID the loader has to
            // pass over the records before the one it wants.
            const test::BoardLoad load = test::LoadOnBoard(samples, rate, static_cast<std::uint8_t>(0x20 + i));
            EXPECT_TRUE(load.success) << i;
            EXPECT_EQ(load.address, block.address) << i;
            EXPECT_EQ(load.bytes, block.bytes) << i;
        }
        // 23 is the first ID after the last one written, so there must be no such record to find.
        EXPECT_FALSE(test::LoadOnBoard(samples, rate, 0x23).found);

        MemoryImage read;
        // Default options bring back the three records, so reading every record is what happens
        // unless told otherwise.
        ASSERT_TRUE(ReadRecordingFile(path, ReadOptions{}, read, notes, failure)) << failure;
        ASSERT_EQ(read.Blocks().size(), image.Blocks().size());
        for (std::size_t i = 0; i < image.Blocks().size(); ++i)
            EXPECT_EQ(read.Blocks()[i].bytes, image.Blocks()[i].bytes) << i;
    }
}

TEST_F(RecordingFileTest, ReadsEveryRecordTheFirstOrTheOneWithTheId)
{
    const MemoryImage image = ThreeBlocks();
    const std::string path = folder.Path("three.flac");
    std::vector<std::string> notes;
    std::string failure;
    // Neither the call nor the image names an ID, so the records get 01, 02 and 03.
    ASSERT_TRUE(Write(image, path, std::nullopt, notes, failure)) << failure;

    // A row holds everyRecord, the ID asked for, the indexes of the blocks expected and the
    // cassetteId expected. An ID picks its one record even when every is true: 02 gives just block
    // 1, the one at $1000. The image's cassetteId is that of the first record taken, 01 when no ID
    // is asked for.
    for (const auto& [every, id, blocks, cassetteId] : {
             std::tuple{true, std::optional<std::uint8_t>{}, std::vector<std::size_t>{0, 1, 2}, 0x01},
             {false, std::optional<std::uint8_t>{}, std::vector<std::size_t>{0}, 0x01},
             {true, std::optional<std::uint8_t>{0x02}, std::vector<std::size_t>{1}, 0x02},
             {false, std::optional<std::uint8_t>{0x03}, std::vector<std::size_t>{2}, 0x03},
         }) {
        SCOPED_TRACE(testing::Message() << "every " << every << ", ID " << (id ? int{*id} : -1));
        ReadOptions options;
        options.everyRecord = every;
        options.id = id;
        MemoryImage read;
        notes.clear();
        ASSERT_TRUE(ReadRecordingFile(path, options, read, notes, failure)) << failure;
        ASSERT_EQ(read.Blocks().size(), blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(read.Blocks()[i].address, image.Blocks()[blocks[i]].address);
            EXPECT_EQ(read.Blocks()[i].bytes, image.Blocks()[blocks[i]].bytes);
        }
        EXPECT_EQ(read.cassetteId, cassetteId);
        // Written again, the records keep their IDs.
        const std::string again = folder.Path("again.wav");
        std::vector<std::string> written;
        // No ID is passed, so the numbering has to come from the cassetteId that the read left in
        // the image.
        ASSERT_TRUE(Write(read, again, std::nullopt, written, failure)) << failure;
        // "Writing record ID " has 18 characters, so 20 take in the two digits of the ID. Putting
        // a 0 before the decimal number matches the hex digits only below 0A; the highest here is
        // 03.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(written[i].substr(0, 20), "Writing record ID 0" + std::to_string(cassetteId + i)) << written[i];
    }
}

// The IDs count up from the one given, else the one read, else 01; none
// may reach FF, which the board's loader takes for a setting of its own.
TEST_F(RecordingFileTest, TheIdsCountUpAndNeverReachFF)
{
    MemoryImage read = ThreeBlocks();
    read.cassetteId = 0x40;
    // An ID given in the call wins over the one in the image: 7F is used although read holds 40.
    // FC is the highest first ID that three blocks can have, as they take FC, FD and FE.
    for (const auto& [image, id, firstWritten] : {
             std::tuple{ThreeBlocks(), std::optional<std::uint8_t>{}, std::string{"01"}},
             {read, std::optional<std::uint8_t>{}, std::string{"40"}},
             {read, std::optional<std::uint8_t>{0x7F}, std::string{"7F"}},
             {ThreeBlocks(), std::optional<std::uint8_t>{0xFC}, std::string{"FC"}},
         }) {
        std::vector<std::string> notes;
        std::string failure;
        EXPECT_TRUE(Write(image, folder.Path("ids.wav"), id, notes, failure)) << failure;
        ASSERT_EQ(notes.size(), 3u);
        EXPECT_EQ(notes[0].substr(0, 20), "Writing record ID " + firstWritten);
    }
    const std::string path = folder.Path("ff.wav");
    std::vector<std::string> notes;
    std::string failure;
    // Three blocks from FD would take FD, FE and FF. The refusal must come before anything is
    // noted or the file is created, which the last two checks hold.
    EXPECT_FALSE(Write(ThreeBlocks(), path, 0xFD, notes, failure));
    EXPECT_EQ(failure,
              "The image's 3 blocks from ID FD on would reach ID FF, which the board does not load: choose a lower ID");
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(test::FileExists(path));
}

}  // namespace
}  // namespace zelto
