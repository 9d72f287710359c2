/*
 * Feeds interleaved samples to a CassetteReader in pieces and collects its records after each
 * piece and again after Finish, which may complete one.
 */
#include "cassettefeed.h"

#include "formats/cassette/cassettereader.h"

#include <algorithm>

namespace zelto::test {

std::vector<tape::CassetteRecord> ReadRecording(const std::vector<float>& samples, int rate, int channels,
                                                std::size_t chunkFrames)
{
    tape::CassetteReader reader(rate, channels);
    std::vector<tape::CassetteRecord> records;
    const auto take = [&] {
        for (auto& record : reader.TakeRecords())
            records.push_back(std::move(record));
    };
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    // chunkFrames must be above zero, or done never advances. The last piece may be shorter: 10000
    // frames go as 4096, 4096 and 1808.
    for (std::size_t done = 0; done < frames; done += chunkFrames) {
        reader.Feed(samples.data() + done * static_cast<std::size_t>(channels), std::min(chunkFrames, frames - done));
        take();
    }
    reader.Finish();
    take();
    return records;
}

}  // namespace zelto::test
