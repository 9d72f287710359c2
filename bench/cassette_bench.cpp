// The cassette codec's speed against real time: the reader listing twelve
// minutes of a recording (records at all three speeds, 44.1 kHz mono and
// stereo), the writer writing a record. "x_real_time" is seconds of audio
// per second.

#include "cassettestream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace
{

using namespace zelto;

class Collect : public tape::CassetteSampleSink
{
public:
    void Write(const float* samples, std::size_t count) override
    {
        this->samples.insert(this->samples.end(), samples, samples + count);
    }
    std::vector<float> samples;
};

// A minute and some of records (71 s), played ten times over.
const std::vector<float>& Minute()
{
    // Built once, on the first call, which BM_CassetteRead makes before its timed loop, so making
    // the audio never counts as reading time.
    static const std::vector<float> minute = [] {
        Collect collect;
        bench::WriteRecording(collect, 60.0);
        return collect.samples;
    }();
    return minute;
}

void BM_CassetteRead(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    const std::vector<float>& mono = Minute();
    std::vector<float> frames;
    // Interleaves the mono recording by repeating each sample once per channel: with two channels,
    // a, b becomes a, a, b, b.
    for (const float sample : mono)
        frames.insert(frames.end(), static_cast<std::size_t>(channels), sample);
    constexpr std::size_t Chunk = 4096;
    std::size_t found = 0;
    for (auto _ : state) {
        // A fresh reader for each iteration, so no records or decoding state carry over from the
        // one before.
        tape::CassetteReader reader(tape::CassetteDefaultSampleRate, channels);
        for (int minute = 0; minute < 10; ++minute) {
            for (std::size_t done = 0; done < mono.size(); done += Chunk)
                reader.Feed(frames.data() + done * static_cast<std::size_t>(channels),
                            std::min(Chunk, mono.size() - done));
        }
        reader.Finish();
        found = reader.TakeRecords().size();
    }
    if (found == 0)
        throw std::runtime_error("no record found");
    state.counters["records"] = static_cast<double>(found);
    // mono.size() is the frame count whatever the channels, so stereo is not counted as twice the
    // audio. At 71 s a pass, an iteration reads 710 s; if it took half a second, the rate would be
    // 1420.
    state.counters["x_real_time"] =
        benchmark::Counter(10.0 * static_cast<double>(mono.size()) / tape::CassetteDefaultSampleRate * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

class Discard : public tape::CassetteSampleSink
{
public:
    void Write(const float* samples, std::size_t count) override
    {
        benchmark::DoNotOptimize(samples);
        written += count;
    }
    std::size_t written = 0;
};

void BM_CassetteWrite(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes(1024, 0xA5);
    Discard sink;
    for (auto _ : state)
        tape::WriteCassette(bytes.data(), bytes.size(), 0x0200, {0x01, static_cast<int>(state.range(0)), tape::CassetteDefaultSampleRate}, sink);
    // The sink outlives the loop, so written already sums all iterations and needs no factor for
    // them.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(sink.written) / tape::CassetteDefaultSampleRate, benchmark::Counter::kIsRate);
}

// The argument is the channel count here and the record's speed below; UseRealTime bases the rates
// on wall-clock time, not CPU time.
BENCHMARK(BM_CassetteRead)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CassetteWrite)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
