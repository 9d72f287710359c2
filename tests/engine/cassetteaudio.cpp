/*
 * Makes cassette recordings in memory and wears them down the way tape and recorders do. The first
 * functions render bytes or characters to samples through the cassette writer; the others take
 * samples and return changed ones, so they can be chained in any order. The random ones take a
 * seed, so a run can be repeated.
 */
#include "cassetteaudio.h"

#include "formats/cassette/cassettetone.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace zelto::test {

std::vector<float> WriteRecord(const std::vector<std::uint8_t>& bytes, std::uint16_t address,
                               const tape::CassetteWriteOptions& options)
{
    SampleBuffer buffer;
    tape::WriteCassette(bytes.data(), bytes.size(), address, options, buffer);
    return std::move(buffer.Samples());
}

std::vector<float> WriteCharacters(const std::vector<std::uint8_t>& characters, int speed, int sampleRate)
{
    SampleBuffer buffer;
    tape::cassette::WriteTones(characters, speed, sampleRate, buffer);
    return std::move(buffer.Samples());
}

double CharacterStart(const std::vector<std::uint8_t>& characters, std::size_t index, int speed, int sampleRate)
{
    // Renders only the characters before index and takes the trailer off the length, which leaves
    // the time in seconds where the next one starts. index must not exceed the number of
    // characters.
    const std::vector<std::uint8_t> before(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(index));
    return static_cast<double>(WriteCharacters(before, speed, sampleRate).size()) / sampleRate -
           tape::cassette::TrailerSeconds;
}

std::vector<float> PlayAtSpeed(const std::vector<float>& samples, int rate, const std::function<double(double)>& speed)
{
    std::vector<float> played;
    played.reserve(samples.size());
    double position = 0.0;
    // Stopping one short keeps index + 1 inside the samples, so a constant speed of 1 gives one
    // sample fewer than went in, and empty input gives none.
    while (position + 1 < static_cast<double>(samples.size())) {
        const auto index = static_cast<std::size_t>(position);
        const double fraction = position - static_cast<double>(index);
        // Linear interpolation: position 2.25 takes 0.75 of sample 2 and 0.25 of sample 3.
        played.push_back(static_cast<float>(samples[index] * (1 - fraction) + samples[index + 1] * fraction));
        // speed gets the time in the played result, not in the source. It has to return positive
        // values for the loop to reach the end; a constant 2 halves the length.
        position += speed(static_cast<double>(played.size()) / rate);
    }
    return played;
}

std::vector<float> Amplify(std::vector<float> samples, double gain, double offset)
{
    // The offset comes after the gain, and the clamp last: 0.8 with gain 1.5 and offset 0.1 is 1.3
    // and clips to 1.
    for (float& sample : samples)
        sample = static_cast<float>(std::clamp(sample * gain + offset, -1.0, 1.0));
    return samples;
}

std::vector<float> AddNoise(std::vector<float> samples, double sigma, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (float& sample : samples)
        sample = static_cast<float>(std::clamp(sample + noise(random), -1.0, 1.0));
    return samples;
}

std::vector<float> Round(std::vector<float> samples, int rate, double hz)
{
    // Two equal one-pole low-pass filters in a row, both starting from 0. At 5000 Hz and a rate of
    // 44100, a is about 0.51, so a jump from 0 to 1 comes out as about 0.26 in its first sample.
    const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * hz / rate);
    double first = 0.0;
    double second = 0.0;
    for (float& sample : samples) {
        first += (sample - first) * a;
        second += (first - second) * a;
        sample = static_cast<float>(second);
    }
    return samples;
}

std::vector<float> Quantize(std::vector<float> samples, int bits)
{
    const double steps = std::ldexp(1.0, bits - 1);
    // The top level is one step short of 1, as in signed integers: with 8 bits, 1.0 becomes
    // 127/128 while -1.0 stays.
    for (float& sample : samples)
        sample = static_cast<float>(std::clamp(std::round(sample * steps), -steps, steps - 1) / steps);
    return samples;
}

std::vector<float> Dither(std::vector<float> samples, unsigned seed)
{
    constexpr double Step = 1.0 / 32768;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> half(-0.5, 0.5);
    // The sum of two even spreads is a triangular one, up to one 16-bit step either way. It has to
    // be added before the rounding in Quantize to have its effect.
    for (float& sample : samples)
        sample = static_cast<float>(sample + (half(random) + half(random)) * Step);
    return Quantize(std::move(samples), 16);
}

std::vector<float> Interleave(const std::vector<float>& left, const std::vector<float>& right)
{
    std::vector<float> frames;
    // Stops at the shorter side; the rest of the longer one is dropped.
    for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i)
        frames.insert(frames.end(), {left[i], right[i]});
    return frames;
}

std::vector<float> Concatenate(const std::vector<std::vector<float>>& parts)
{
    std::vector<float> whole;
    for (const auto& part : parts)
        whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

}  // namespace zelto::test
