#pragma once

#include "formats/cassette/cassettewriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Audio files read and written through libsndfile, in chunks, so that a
// recording of any length takes the same memory.
namespace zelto::tape {

struct SndfileLibrary;

namespace detail {

// The file that libsndfile reads or writes through us.
struct AudioFileAccess {
    std::FILE* file = nullptr;
    bool writeFailed = false;
};

}  // namespace detail

// Frames handed over at a time.
inline constexpr std::size_t AudioChunkFrames = 4096;

// A recording read from its start to its end: WAV in any of its variants,
// FLAC, AIFF, Ogg Vorbis, Opus, MP3, or whatever else libsndfile recognises.
class AudioFileInput {
public:
    AudioFileInput() = default;
    AudioFileInput(const AudioFileInput&) = delete;
    AudioFileInput& operator=(const AudioFileInput&) = delete;
    ~AudioFileInput();

    // False, with failure naming the file, when path is no audio file
    // that can be read.
    bool Open(const std::string& path, std::string& failure);

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // How many frames the file holds, where its header says; else 0.
    std::int64_t Frames() const { return frames_; }

    // The next frames, up to AudioChunkFrames, interleaved, with samples
    // in [-1, 1] for the integer formats; an empty chunk at the end.
    // False, with failure naming the file, on a read error.
    bool Read(std::vector<float>& chunk, std::string& failure);

private:
    const SndfileLibrary* sndfile_ = nullptr;
    void* sound_ = nullptr;
    detail::AudioFileAccess access_;
    std::string path_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
};

// The libsndfile format of an output with type tag: 16-bit samples in WAV,
// FLAC, AIF and AIFF, Ogg Vorbis in OGG and OGA, Ogg Opus in OPUS, MPEG
// layer III in MP3; 0 for any other tag.
int AudioFileFormatOf(const std::string& tag);

// The sample rate a recording in format is written at.
int AudioFileSampleRateOf(int format);

// A mono recording, the cassette writer's samples, written to a file that the caller has created, and
// that it closes afterwards; path names it in the messages.
class AudioFileOutput : public CassetteSampleSink {
public:
    AudioFileOutput() = default;
    AudioFileOutput(const AudioFileOutput&) = delete;
    AudioFileOutput& operator=(const AudioFileOutput&) = delete;
    ~AudioFileOutput() override;

    // format from AudioFileFormatOf. False, with failure naming the file,
    // when libsndfile cannot start the file, or before anything is written
    // when the format must seek and the file cannot.
    bool Start(std::FILE* file, const std::string& path, int format, int sampleRate, std::string& failure);

    // Samples in [-1, 1]; a failure is kept for Finish.
    void Write(const float* samples, std::size_t count) override;

    // Completes the file's headers and writes out what libsndfile holds.
    // False, with the first failure on the way naming the file.
    bool Finish(std::string& failure);

private:
    void Fail(std::string failure);

    const SndfileLibrary* sndfile_ = nullptr;
    void* sound_ = nullptr;
    detail::AudioFileAccess access_;
    std::string path_;
    std::string failure_;
};

}  // namespace zelto::tape
