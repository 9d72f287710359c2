#pragma once

#include "formats/cassette/cassetteformat.h"
#include "formats/cassette/cassettewriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelto::tape::cassette {

// Turns characters into the dump's square waves, cycle by cycle, at any
// sample rate. Each sample holds the wave's mean over its own interval, so
// edges that fall between samples keep their place in time even at 8 kHz.
class ToneWriter {
public:
    ToneWriter(int sampleRate, int speed, CassetteSampleSink& sink);

    void Character(std::uint8_t character);
    void Silence(double seconds);
    // Writes out what is still held, including a last partial sample.
    void Flush();

private:
    void Segment(double halfPeriod, int cycles);
    void Level(float level, double samples);
    void Put(float sample);

    double samplesPerSecond_;
    SegmentCycles cycles_;
    double highHalf_;
    double lowHalf_;
    CassetteSampleSink& sink_;
    double filled_ = 0.0;  // of the sample being built, in samples
    double sum_ = 0.0;
    std::array<float, 4096> buffer_{};
    std::size_t used_ = 0;
};

// The characters as tones between the leader's and the trailer's silence.
void WriteTones(const std::vector<std::uint8_t>& characters, int speed, int sampleRate, CassetteSampleSink& sink);

}  // namespace zelto::tape::cassette
