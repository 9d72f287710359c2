#pragma once

#include "cassettefeed.h"
#include "formats/cassette/cassettewriter.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zelto::test
{

// Collects what the cassette writer gives into one buffer.
class SampleBuffer : public tape::CassetteSampleSink
{
public:
    void Write(const float* samples, std::size_t count) override
    {
        samples_.insert(samples_.end(), samples, samples + count);
    }
    std::vector<float>& Samples() { return samples_; }

private:
    std::vector<float> samples_;
};

std::vector<float> WriteRecord(const std::vector<std::uint8_t>& bytes, std::uint16_t address,
                               const tape::CassetteWriteOptions& options);

// The record's characters as tones, with the writer's leader and trailer:
// for recordings that the writer itself never makes.
std::vector<float> WriteCharacters(const std::vector<std::uint8_t>& characters, int speed, int sampleRate);

// Where character index begins in WriteCharacters' recording, in seconds.
double CharacterStart(const std::vector<std::uint8_t>& characters, std::size_t index, int speed, int sampleRate);

// What happens to a recording on its way: each returns the samples changed.
// The recording played at a speed that changes over time (seconds of the
// result): a tape recorder's drift and flutter.
std::vector<float> PlayAtSpeed(const std::vector<float>& samples, int rate, const std::function<double(double)>& speed);
std::vector<float> Amplify(std::vector<float> samples, double gain, double offset);  // clipped to [-1, 1]
std::vector<float> AddNoise(std::vector<float> samples, double sigma, unsigned seed);
// Two first-order low passes: the rounded, phase-shifted wave of a recorder.
std::vector<float> Round(std::vector<float> samples, int rate, double hz);
// To the levels of an integer sample format of so many bits, as a file keeps them.
std::vector<float> Quantize(std::vector<float> samples, int bits);
// To 16-bit levels with the triangular dither of +-1 step that a converter
// (sox, say) adds: digital silence becomes a hiss of -1, 0 and +1.
std::vector<float> Dither(std::vector<float> samples, unsigned seed);
std::vector<float> Interleave(const std::vector<float>& left, const std::vector<float>& right);
std::vector<float> Concatenate(const std::vector<std::vector<float>>& parts);

}  // namespace zelto::test
