/*
 * Moves cassette records between audio files and memory. ScanRecording feeds chunks of samples to
 * a CassetteReader and passes on its records after each chunk, so a caller can stop early.
 * WriteRecording goes the other way: it plays images into an AudioFileOutput over a native file,
 * then closes that file and moves it into place. Both report trouble through failure and a false
 * result.
 */
#include "formats/cassette/recordingfile.h"

#include "files/filemessages.h"
#include "files/nativefile.h"
#include "formats/filekinds.h"
#include "formats/cassette/audiofile.h"
#include "formats/cassette/cassettereader.h"
#include "formats/cassette/cassettewriter.h"

#include <stdexcept>

namespace zelto::tape {

bool ScanRecording(const std::string& path, const std::function<bool(CassetteRecord& record)>& found,
                   double& seconds, std::string& failure, ProgressObserver* progress)
{
    seconds = 0.0;
    AudioFileInput input;
    if (!input.Open(path, failure))
        return false;
    // Optional because the constructor may throw, while the reader has to outlive the try block.
    std::optional<CassetteReader> reader;
    try {
        reader.emplace(input.SampleRate(), input.Channels());
    } catch (const std::invalid_argument& refusal) {
        failure = "Error reading audio file " + path + ": " + refusal.what();
        return false;
    }
    std::vector<float> chunk;
    // Whether found wants more.
    const auto handOver = [&] {
        // When found returns false, the records left in this batch are dropped.
        for (CassetteRecord& record : reader->TakeRecords()) {
            if (!found(record))
                return false;
        }
        return true;
    };
    const auto channels = static_cast<std::size_t>(input.Channels());
    std::int64_t framesRead = 0;
    for (;;) {
        if (!input.Read(chunk, failure))
            return false;
        if (chunk.empty())
            break;
        // The chunk's size counts the samples of all channels: 4096 samples in stereo are 2048
        // frames.
        reader->Feed(chunk.data(), chunk.size() / channels);
        seconds = reader->Seconds();
        framesRead += static_cast<std::int64_t>(chunk.size() / channels);
        if (progress != nullptr)
            progress->Progress(framesRead, input.Frames());
        // A stop asked for by found counts as success and skips Finish.
        if (!handOver())
            return true;
    }
    // Finishing can bring out a record that was still open at the end, hence one more handover.
    // Its answer no longer matters.
    reader->Finish();
    handOver();
    return true;
}

bool WriteRecording(std::span<const CassetteImage> records, int speed, const std::string& path,
                    std::vector<std::string>& notes, std::string& failure)
{
    NativeOutput file;
    int errorNumber = 0;
    if (!CreateNativeOutput(path, file, errorNumber)) {
        failure = OpenFailure(path);
        return false;
    }
    if (file.overwritesInPlace)
        notes.push_back(InPlaceNote(path));
    bool written = false;
    {
        // The inner scope destroys the output before the file it writes to is closed.
        AudioFileOutput output;
        const int format = AudioFileFormatOf(TypeTagOf(path));
        const int rate = AudioFileSampleRateOf(format);
        if (output.Start(file.file, path, format, rate, failure)) {
            // WriteCassette throws for a bad speed, ID or address range; caught here, it still
            // leads to the closing and removal below.
            try {
                for (const CassetteImage& image : records)
                    WriteCassette(image.bytes.data(), image.bytes.size(), image.address, {image.id, speed, rate},
                                  output);
                written = output.Finish(failure);
            } catch (const std::invalid_argument& refusal) {
                failure = refusal.what();
            }
        }
    }
    // fclose comes first in the condition so that it runs even after a failure. Buffered data may
    // fail to reach the disk only now, but an earlier message in failure is kept.
    if (std::fclose(file.file) != 0 && written) {
        failure = WriteFailure(path);
        written = false;
    }
    // An output written in place (a device, a FIFO) has no new file to move.
    if (written && !file.temporary.empty() && !ReplaceWithNativeOutput(file)) {
        failure = WriteFailure(path);
        written = false;
    }
    // Also reached when closing or replacing failed, not just the encoding.
    if (!written)
        RemoveNativeOutput(file);
    return written;
}

}  // namespace zelto::tape
