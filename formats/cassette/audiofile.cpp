#include "formats/cassette/audiofile.h"

#include "files/filemessages.h"
#include "files/nativefile.h"
#include "formats/cassette/sndfilelibrary.h"

#include <cstdint>
#include <cstdlib>

namespace zelto::tape {

namespace {

using detail::AudioFileAccess;

// libsndfile's compression level of an Opus recording: 0 is the highest
// bitrate, 1 the lowest.
constexpr double OpusCompressionLevel = 0.5;

// Audio files pass 2 GiB, beyond what fseek and ftell can say everywhere.
int SeekFile(std::FILE* file, std::int64_t offset, int whence)
{
#ifdef _WIN32
    return _fseeki64(file, offset, whence);
#else
    return fseeko(file, static_cast<off_t>(offset), whence);
#endif
}

std::int64_t TellFile(std::FILE* file)
{
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

AudioFileAccess& AccessOf(void* user)
{
    return *static_cast<AudioFileAccess*>(user);
}

sf_count_t Tell(void* user)
{
    return TellFile(AccessOf(user).file);
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    if (SeekFile(AccessOf(user).file, offset, whence) != 0)
        return -1;
    return Tell(user);
}

sf_count_t Length(void* user)
{
    std::FILE* file = AccessOf(user).file;
    const std::int64_t at = TellFile(file);
    if (at < 0 || SeekFile(file, 0, SEEK_END) != 0)
        return -1;
    const std::int64_t end = TellFile(file);
    return SeekFile(file, at, SEEK_SET) == 0 ? end : -1;
}

sf_count_t Read(void* to, sf_count_t count, void* user)
{
    return static_cast<sf_count_t>(std::fread(to, 1, static_cast<std::size_t>(count), AccessOf(user).file));
}

sf_count_t Write(const void* from, sf_count_t count, void* user)
{
    AudioFileAccess& access = AccessOf(user);
    const std::size_t written = std::fwrite(from, 1, static_cast<std::size_t>(count), access.file);
    if (written != static_cast<std::size_t>(count))
        access.writeFailed = true;
    return static_cast<sf_count_t>(written);
}

SF_VIRTUAL_IO FileCalls{Length, Seek, Read, Write, Tell};

SNDFILE* Sound(void* sound)
{
    return static_cast<SNDFILE*>(sound);
}

std::string ReadFailure(const std::string& path, const std::string& reason)
{
    return "Error reading audio file " + path + ": " + reason;
}

// Why libsndfile would not open a file to read. A header with a sample rate
// of 0 it calls an incomplete SF_INFO, its own internal error; the log of
// the open ends with what it read of the header, the rate among it.
std::string OpenRefusal(const SndfileLibrary& sndfile)
{
    std::string log(8192, '\0');
    sndfile.command(nullptr, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    log.resize(log.find('\0'));
    const std::string key = " Sample rate :";
    const std::size_t at = log.rfind(key);
    if (at != std::string::npos) {
        const long rate = std::strtol(log.c_str() + at + key.size(), nullptr, 10);
        if (rate < 1)
            return "sample rate " + std::to_string(rate) + " in its header";
    }
    return sndfile.strerror(nullptr);
}

std::string AudioWriteFailure(const std::string& path, const char* reason)
{
    return "Error writing audio file " + path + ": " + reason;
}

}  // namespace

AudioFileInput::~AudioFileInput()
{
    if (sound_ != nullptr)
        sndfile_->close(Sound(sound_));
    if (access_.file != nullptr)
        std::fclose(access_.file);
}

bool AudioFileInput::Open(const std::string& path, std::string& failure)
{
    path_ = path;
    int errorNumber = 0;
    access_.file = OpenNativeFile(path, FileMode::ReadRegularFile, errorNumber);
    if (access_.file == nullptr) {
        failure = OpenFailure(path);
        return false;
    }
    std::string missing;
    sndfile_ = LoadSndfileLibrary(missing);
    if (sndfile_ == nullptr) {
        failure = ReadFailure(path, missing.c_str());
        return false;
    }
    SF_INFO info{};
    SNDFILE* sound = sndfile_->open_virtual(&FileCalls, SFM_READ, &info, &access_);
    if (sound == nullptr) {
        failure = ReadFailure(path, OpenRefusal(*sndfile_));
        return false;
    }
    sound_ = sound;
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    // A length that libsndfile cannot tell comes as its largest count.
    frames_ = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;
    return true;
}

bool AudioFileInput::Read(std::vector<float>& chunk, std::string& failure)
{
    const auto channels = static_cast<std::size_t>(channels_);
    chunk.resize(AudioChunkFrames * channels);
    const sf_count_t frames =
        sndfile_->readf_float(Sound(sound_), chunk.data(), static_cast<sf_count_t>(AudioChunkFrames));
    chunk.resize(static_cast<std::size_t>(frames > 0 ? frames : 0) * channels);
    // A short read is the end, or an error that libsndfile remembers.
    if (sndfile_->error(Sound(sound_)) != SF_ERR_NO_ERROR || std::ferror(access_.file)) {
        failure = ReadFailure(path_, std::ferror(access_.file) ? "the system refused a read"
                                                               : sndfile_->strerror(Sound(sound_)));
        return false;
    }
    return true;
}

int AudioFileFormatOf(const std::string& tag)
{
    if (tag == "WAV")
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (tag == "FLAC")
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    if (tag == "AIF" || tag == "AIFF")
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    if (tag == "OGG" || tag == "OGA")
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (tag == "OPUS")
        return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    if (tag == "MP3")
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    return 0;
}

int AudioFileSampleRateOf(int format)
{
    // Opus takes 8, 12, 16, 24 and 48 kHz only.
    return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS ? 48000 : CassetteDefaultSampleRate;
}

AudioFileOutput::~AudioFileOutput()
{
    if (sound_ != nullptr)
        sndfile_->close(Sound(sound_));
}

void AudioFileOutput::Fail(std::string failure)
{
    if (failure_.empty())
        failure_ = std::move(failure);
}

bool AudioFileOutput::Start(std::FILE* file, const std::string& path, int format, int sampleRate, std::string& failure)
{
    access_.file = file;
    path_ = path;
    std::string missing;
    sndfile_ = LoadSndfileLibrary(missing);
    if (sndfile_ == nullptr) {
        failure = AudioWriteFailure(path, missing.c_str());
        return false;
    }
    // FLAC, AIFF and MP3 complete their headers last, at the file's start.
    const int container = format & SF_FORMAT_TYPEMASK;
    if ((container == SF_FORMAT_FLAC || container == SF_FORMAT_AIFF || container == SF_FORMAT_MPEG) &&
        SeekFile(file, 0, SEEK_CUR) != 0) {
        failure = AudioWriteFailure(path, "FLAC, AIFF and MP3 complete their headers last, which an output that "
                                          "cannot seek (a pipe) does not allow; WAV, Ogg Vorbis and Opus can go there");
        return false;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* sound = sndfile_->open_virtual(&FileCalls, SFM_WRITE, &info, &access_);
    if (sound == nullptr) {
        failure = access_.writeFailed ? WriteFailure(path) : AudioWriteFailure(path, sndfile_->strerror(nullptr));
        return false;
    }
    sound_ = sound;
    // A full-scale sample must not wrap round to the opposite level.
    sndfile_->command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Opus at its default bitrate (about 60 kbit/s) blurs the tones past what
    // the board's tone detector takes; at this level (about 130) they hold.
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS) {
        double level = OpusCompressionLevel;
        sndfile_->command(sound, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    return true;
}

void AudioFileOutput::Write(const float* samples, std::size_t count)
{
    if (!failure_.empty() || access_.writeFailed)
        return;
    if (sndfile_->write_float(Sound(sound_), samples, static_cast<sf_count_t>(count)) !=
        static_cast<sf_count_t>(count))
        Fail(AudioWriteFailure(path_, sndfile_->strerror(Sound(sound_))));
}

bool AudioFileOutput::Finish(std::string& failure)
{
    const int closed = sndfile_->close(Sound(sound_));
    sound_ = nullptr;
    if (closed != SF_ERR_NO_ERROR)
        Fail(AudioWriteFailure(path_, sndfile_->error_number(closed)));
    if (std::fflush(access_.file) != 0 || std::ferror(access_.file))
        access_.writeFailed = true;
    // What the system refused explains whatever libsndfile made of it.
    if (access_.writeFailed)
        failure_ = WriteFailure(path_);
    failure = failure_;
    return failure_.empty();
}

}  // namespace zelto::tape
