// The recordings of a build without libsndfile: refused by name.
#include "formats/cassette/recordingfile.h"

namespace zelto::tape {

namespace {

// Puts the path in the message, so that both calls refuse with the same words.
std::string Refusal(const std::string& path)
{
    return "This build of Zelto reads and writes no cassette audio: " + path;
}

}  // namespace

// Nothing is read: found is not called, and seconds is zero.
bool ScanRecording(const std::string& path, const std::function<bool(CassetteRecord& record)>&, double& seconds,
                   std::string& failure, ProgressObserver*)
{
    seconds = 0.0;
    failure = Refusal(path);
    return false;
}

// Refuses without opening path, so a file already there stays untouched.
bool WriteRecording(std::span<const CassetteImage>, int, const std::string& path, std::vector<std::string>&,
                    std::string& failure)
{
    failure = Refusal(path);
    return false;
}

}  // namespace zelto::tape
