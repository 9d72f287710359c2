#pragma once

#include "formats/cassette/cassetterecord.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zelto::tape {

inline constexpr int CassetteMaxChannels = 8;

namespace detail {
class CassetteDecoder;
}

// Streaming reader: feed it any number of chunks of interleaved frames; memory stays flat.
// Of several channels it listens to the one whose signal in the cassette's tone band is the
// strongest.
class CassetteReader {
public:
    // Throws std::invalid_argument for a sample rate out of 8000..96000 or a channel count
    // out of 1..CassetteMaxChannels.
    CassetteReader(int sampleRate, int channels);
    ~CassetteReader();
    CassetteReader(const CassetteReader&) = delete;
    CassetteReader& operator=(const CassetteReader&) = delete;

    void Feed(const float* interleaved, std::size_t frames);
    // The end of the recording: a record in progress becomes a cut record.
    void Finish();
    // Records completed since the last call, in the order they were found.
    std::vector<CassetteRecord> TakeRecords();
    // Seconds of audio fed so far.
    double Seconds() const;

private:
    std::unique_ptr<detail::CassetteDecoder> decoder_;
};

}  // namespace zelto::tape
