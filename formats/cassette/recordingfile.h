#pragma once

#include "formats/cassette/cassetteimage.h"
#include "files/progressobserver.h"
#include "formats/cassette/cassetterecord.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// Cassette recordings as files: the codec's samples through libsndfile.
namespace zelto::tape {

// Reads the recording at path through the cassette reader and hands each
// record found to found, in order, until found returns false or the
// recording ends; seconds is then how far it was read, and progress, if
// given, has been told the frames read on the way. False, with failure
// naming the file, when the file cannot be read as a recording.
bool ScanRecording(const std::string& path, const std::function<bool(CassetteRecord& record)>& found,
                   double& seconds, std::string& failure, ProgressObserver* progress = nullptr);

// Writes the records one after the other at speed to the recording path, in the
// format that its extension names. The output takes its name only once it
// is complete: on a failure an existing file stays as it was, unless notes
// gets the note that it is written over in place. False, with failure,
// when it cannot.
bool WriteRecording(std::span<const CassetteImage> records, int speed, const std::string& path,
                    std::vector<std::string>& notes, std::string& failure);

}  // namespace zelto::tape
