/*
 * Tests for audio files: the format picked for a type name, a round trip through AudioFileOutput
 * and AudioFileInput, and the texts of failures. The fixture's two helpers carry the round trip,
 * one turning samples into a file and the other turning a file back into samples. libsndfile is
 * also called directly, to check the format of a written file and to make input in formats the
 * round trip doesn't cover. Damaged input starts as a good WAV file whose bytes are then cut or
 * patched.
 */
#include "files/nativefile.h"
#include "formats/cassette/audiofile.h"
#include "testfiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace zelto::tape {
namespace {

class AudioFileTest : public ::testing::Test {
protected:
    // Writes samples through AudioFileOutput; the failure, empty when it went through.
    std::string WriteThroughOutput(const std::string& path, int format, const std::vector<float>& samples)
    {
        int errorNumber = 0;
        std::FILE* file = OpenNativeFile(path, FileMode::Write, errorNumber);
        EXPECT_NE(file, nullptr) << path;
        std::string failure;
        AudioFileOutput output;
        // When Start fails, neither Write nor Finish runs, and the text Start left is what the
        // caller gets. The outcome of Write isn't looked at, so a refused write has to show in the
        // text Finish leaves.
        if (output.Start(file, path, format, 44100, failure)) {
            // In pieces, as the cassette writer hands them over.
            for (std::size_t at = 0; at < samples.size(); at += 1000)
                output.Write(samples.data() + at, std::min<std::size_t>(1000, samples.size() - at));
            output.Finish(failure);
        }
        std::fclose(file);
        return failure;
    }

    // Everything AudioFileInput delivers, checking the size of each chunk.
    std::vector<float> ReadThroughInput(const std::string& path, int& rate, int& channels)
    {
        AudioFileInput input;
        std::string failure;
        EXPECT_TRUE(input.Open(path, failure)) << failure;
        rate = input.SampleRate();
        channels = input.Channels();
        std::vector<float> all;
        std::vector<float> chunk;
        // Two things end the loop: Read returns false on a failure, or true with an empty chunk at
        // the end of the recording. The check of the failure text after the loop tells them apart.
        while (input.Read(chunk, failure) && !chunk.empty()) {
            EXPECT_LE(chunk.size(), AudioChunkFrames * static_cast<std::size_t>(channels));
            // A chunk holds whole frames, so the two samples of a stereo frame never land in
            // different chunks.
            EXPECT_EQ(chunk.size() % static_cast<std::size_t>(channels), 0u);
            all.insert(all.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(failure, "");
        return all;
    }

    test::TempFolder folder;
};

// A tone with both full-scale extremes in it, and a sample beyond them.
std::vector<float> Tone(std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.3));
    // These fixed places need a count of at least 13.
    samples[10] = 1.0F;
    samples[11] = -1.0F;
    samples[12] = 1.5F;
    return samples;
}

TEST(AudioFileFormatTest, SixteenBitByExtension)
{
    // The first entry spells out std::tuple because the list's element type is deduced from it;
    // the bare braces after it convert to that type. 0 is the answer for names without an audio
    // format, the empty one included.
    for (const auto& [tag, format] :
         {std::tuple{"WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
          {"AIF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
          {"OGG", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, {"OGA", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
          {"OPUS", SF_FORMAT_OGG | SF_FORMAT_OPUS}, {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}, {"PAP", 0},
          {"KIM", 0}, {"", 0}}) {
        EXPECT_EQ(AudioFileFormatOf(tag), format) << tag;
    }
}

TEST_F(AudioFileTest, WrittenFilesReadBackAsWritten)
{
    // Three full chunks and 17 samples more, so reading has to join chunks and end on a short one.
    const std::vector<float> samples = Tone(3 * AudioChunkFrames + 17);
    for (const std::string name : {"a.wav", "a.flac", "a.aif", "a.aiff"}) {
        const std::string path = folder.Path(name);
        const int format = AudioFileFormatOf(name == "a.wav" ? "WAV" : name == "a.flac" ? "FLAC" : "AIFF");
        ASSERT_EQ(WriteThroughOutput(path, format, samples), "");

        // The file is opened without AudioFileInput, so a mistake shared by the writer and the
        // reader can't hide a wrong format. libsndfile wants the format field zeroed before it
        // opens a file for reading.
        SF_INFO info{};
        SNDFILE* check = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(check, nullptr) << name;
        sf_close(check);
        EXPECT_EQ(info.format, format) << name;

        int rate = 0;
        int channels = 0;
        const std::vector<float> read = ReadThroughInput(path, rate, channels);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(channels, 1);
        ASSERT_EQ(read.size(), samples.size()) << name;
        // The tolerance is two 16-bit steps of 1/32768. It is compared with the clamped sample
        // because 1.5 has to come back as full scale, not wrapped to a negative value; 1.0 itself
        // may be stored as 32767/32768, one step off.
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(read[i], std::clamp(samples[i], -1.0F, 1.0F), 1.0 / 16384) << name << " sample " << i;
    }
}

TEST_F(AudioFileTest, ReadsTheVariantsOfOtherRecorders)
{
    // Each tolerance follows the sample format: 1/64 is two steps of 8-bit audio, and u-law gets
    // 0.05 because its steps grow with the level.
    for (const auto& [format, rate, channels, tolerance] : {
             std::tuple{SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 1.0 / 64},
             {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 2, 1e-6},
             {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 1e-7},
             {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 22050, 2, 1.0 / 16384},
             {SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 0.05},
             {SF_FORMAT_RF64 | SF_FORMAT_PCM_32, 44100, 1, 1e-6},
             {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, 2, 1e-6},
             {SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 11025, 1, 1.0 / 64},
         }) {
        // The name has no extension, so the reader has to tell the format from the contents.
        const std::string path = folder.Path("variant");
        const std::size_t frames = AudioChunkFrames + 100;
        std::vector<float> samples = Tone(frames * static_cast<std::size_t>(channels));
        // Peaks end at 0.9, clear of full scale, so no clipping enters the comparison.
        for (float& sample : samples)
            sample = std::clamp(sample, -1.0F, 1.0F) * 0.9F;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        // Counts frames, not samples: with two channels it takes twice as many floats from the
        // vector.
        ASSERT_EQ(sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames)),
                  static_cast<sf_count_t>(frames));
        sf_close(file);

        int readRate = 0;
        int readChannels = 0;
        const std::vector<float> read = ReadThroughInput(path, readRate, readChannels);
        EXPECT_EQ(readRate, rate);
        EXPECT_EQ(readChannels, channels);
        ASSERT_EQ(read.size(), samples.size()) << std::hex << format;
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(read[i], samples[i], tolerance) << std::hex << format << std::dec << " sample " << i;
    }
}

TEST_F(AudioFileTest, AFileThatIsNoRecordingIsNamed)
{
    const std::string text = folder.Path("prog.wav");
    test::WriteFile(text, ";030200A90060010E\r\n;0000010001");
    const std::string cut = folder.Path("cut.wav");
    ASSERT_EQ(WriteThroughOutput(cut, AudioFileFormatOf("WAV"), Tone(1000)), "");
    // 30 bytes end inside the "fmt " chunk, which starts at byte 12 and has 24 bytes with its
    // header.
    test::WriteFile(cut, test::ReadFile(cut).substr(0, 30));
    for (const std::string& path : {text, cut}) {
        AudioFileInput input;
        std::string failure;
        EXPECT_FALSE(input.Open(path, failure));
        const std::string start = "Error reading audio file " + path + ": ";
        // Only the start is compared, since the wording after it is libsndfile's own.
        EXPECT_EQ(failure.substr(0, start.size()), start);
        EXPECT_GT(failure.size(), start.size()) << "libsndfile's reason follows";
    }
    // The second path is the test's folder itself: it exists, yet it has to fail with the same
    // text as a missing file.
    for (const std::string& path : {folder.Path("missing.wav"), folder.Path("")}) {
        AudioFileInput input;
        std::string failure;
        EXPECT_FALSE(input.Open(path, failure));
        EXPECT_EQ(failure, "Error opening file " + path);
    }
}

// libsndfile calls a sample rate of 0 an incomplete SF_INFO, its own
// internal error: the message says what is wrong with the file.
TEST_F(AudioFileTest, ASampleRateOfNothingIsNamed)
{
    const std::string path = folder.Path("x.wav");
    ASSERT_EQ(WriteThroughOutput(path, AudioFileFormatOf("WAV"), Tone(1000)), "");
    std::string file = test::ReadFile(path);
    ASSERT_EQ(file.substr(12, 4), "fmt ");
    // The sample rate is at byte 24: the chunk starts at 12, then come 8 bytes of name and size, 2
    // of format tag and 2 of channel count. The check above makes sure the chunk is where this sum
    // expects it.
    file.replace(24, 4, std::string(4, '\0'));
    test::WriteFile(path, file);
    AudioFileInput input;
    std::string failure;
    EXPECT_FALSE(input.Open(path, failure));
    EXPECT_EQ(failure, "Error reading audio file " + path + ": sample rate 0 in its header");
}

#ifndef _WIN32
TEST_F(AudioFileTest, AWriteTheSystemRefusesIsReported)
{
    // /dev/full can be opened, but writes to it fail for lack of space, so the error comes after
    // Start has had a usable file.
    EXPECT_EQ(WriteThroughOutput("/dev/full", AudioFileFormatOf("WAV"), Tone(100000)),
              "Error writing to file /dev/full");
    EXPECT_EQ(WriteThroughOutput("/dev/full", AudioFileFormatOf("FLAC"), Tone(100000)),
              "Error writing to file /dev/full");
}
#endif

}  // namespace
}  // namespace zelto::tape
