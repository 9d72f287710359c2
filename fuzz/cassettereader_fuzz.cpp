// Arbitrary samples as a cassette recording. The first byte picks the
// sample rate (low three bits), mono or stereo (bit 3) and a chunk size
// (the high four bits, 2^n frames); each further byte is a signed 8-bit
// sample. Besides not crashing, the reader must find the same records fed
// in those chunks as fed all at once, and every record it reports must be
// consistent: a record without a problem was read to its checksum, and the
// checksum holds.

#include "cassettefeed.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using zelto::tape::CassetteRecord;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

void Check(const std::vector<CassetteRecord>& records, double seconds)
{
    for (const CassetteRecord& record : records) {
        if (record.speed < 1 || record.speed > 3)
            Fail("a record's speed is 1, 2 or 3");
        if (record.startSeconds > record.endSeconds || record.endSeconds > seconds + 0.01)
            Fail("a record lies within the recording");
        if (!record.problem && !(record.complete && record.checksumGood))
            Fail("a record without a problem is complete and its checksum holds");
        if (record.checksumGood && !record.complete)
            Fail("a checksum holds only for a complete record");
        if (record.bytes.size() > 0x10000)
            Fail("a record fits into the board's memory");
    }
}

bool Same(const CassetteRecord& a, const CassetteRecord& b)
{
    return a.id == b.id && a.address == b.address && a.bytes == b.bytes && a.complete == b.complete &&
           a.checksumGood == b.checksumGood && a.speed == b.speed && a.startSeconds == b.startSeconds &&
           a.endSeconds == b.endSeconds && a.problem == b.problem && a.warnings == b.warnings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    constexpr std::array<int, 8> rates = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
    const int rate = rates[data[0] & 7];
    const int channels = (data[0] & 8) != 0 ? 2 : 1;
    const std::size_t chunk = std::size_t{1} << (data[0] >> 4);
    std::vector<float> frames;
    frames.reserve(size - 1);
    for (std::size_t i = 1; i < size; ++i)
        frames.push_back(static_cast<float>(static_cast<std::int8_t>(data[i])) / 128.0f);

    const std::vector<CassetteRecord> whole = zelto::test::ReadRecording(frames, rate, channels, frames.size() + 1);
    const std::vector<CassetteRecord> chunked = zelto::test::ReadRecording(frames, rate, channels, chunk);
    Check(whole, static_cast<double>(frames.size()) / channels / rate);
    if (whole.size() != chunked.size())
        Fail("chunks find as many records as the whole recording");
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (!Same(whole[i], chunked[i]))
            Fail("chunks find the same records as the whole recording");
    }
    return 0;
}
