#pragma once

#include "formats/cassette/cassetterecord.h"

#include <cstddef>
#include <vector>

namespace zelto::test {

// Everything the cassette reader finds in interleaved frames fed in chunks
// of chunkFrames, up to and after Finish.
std::vector<tape::CassetteRecord> ReadRecording(const std::vector<float>& samples, int rate, int channels = 1,
                                                std::size_t chunkFrames = 4096);

}  // namespace zelto::test
