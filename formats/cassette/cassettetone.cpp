/*
 * Builds a cassette signal as float samples at a given rate. WriteTones sends silence, the
 * characters and silence again through one ToneWriter; Character splits into Segment calls,
 * Segment into half-waves, and Level averages these into samples for Put. The partly filled sample
 * and the buffer carry over between calls, so rounding does not shift later edges. Flush has to
 * come last, or what is still held never reaches the sink.
 */
#include "formats/cassette/cassettetone.h"

namespace zelto::tape::cassette {

namespace {

// Below full scale: room for a recorder's or a resampler's overshoot.
constexpr float Amplitude = 0.75f;

}  // namespace

// The cycle table is indexed from speed 1, so speed must be in range beforehand; WriteCassette
// checks that.
ToneWriter::ToneWriter(int sampleRate, int speed, CassetteSampleSink& sink)
    : samplesPerSecond_(sampleRate),
      cycles_(SegmentsAtSpeed[static_cast<std::size_t>(speed - 1)]),
      highHalf_(HighToneHalfPeriod * sampleRate),
      lowHalf_(LowToneHalfPeriod * sampleRate),
      sink_(sink)
{
}

// Bits go out lowest first, three segments each: high, then low for a one or high for a zero, then
// low. $16 is sent as 0, 1, 1, 0, 1, 0, 0, 0.
void ToneWriter::Character(std::uint8_t character)
{
    for (int bit = 0; bit < 8; ++bit) {
        const bool one = (character >> bit & 1) != 0;
        Segment(highHalf_, cycles_.high);
        if (one)
            Segment(lowHalf_, cycles_.low);
        else
            Segment(highHalf_, cycles_.high);
        Segment(lowHalf_, cycles_.low);
    }
}

void ToneWriter::Segment(double halfPeriod, int cycles)
{
    for (int i = 0; i < cycles; ++i) {
        Level(Amplitude, halfPeriod);
        Level(-Amplitude, halfPeriod);
    }
}

void ToneWriter::Silence(double seconds)
{
    Level(0.0f, seconds * samplesPerSecond_);
}

// With 0.25 of a sample filled, a level lasting 2.5 samples completes that one with 0.75, puts one
// whole sample and holds 0.75 for the next call.
void ToneWriter::Level(float level, double samples)
{
    const double room = 1.0 - filled_;
    // A length that exactly fills the sample does not return here, so filled_ stays below 1.
    if (samples < room) {
        sum_ += level * samples;
        filled_ += samples;
        return;
    }
    Put(static_cast<float>(sum_ + level * room));
    samples -= room;
    for (; samples >= 1.0; samples -= 1.0)
        Put(level);
    sum_ = level * samples;
    filled_ = samples;
}

void ToneWriter::Put(float sample)
{
    buffer_[used_++] = sample;
    if (used_ == buffer_.size()) {
        sink_.Write(buffer_.data(), used_);
        used_ = 0;
    }
}

void ToneWriter::Flush()
{
    // The unfilled rest of the last sample counts as zero level.
    if (filled_ > 0.0) {
        Put(static_cast<float>(sum_));
        sum_ = 0.0;
        filled_ = 0.0;
    }
    if (used_ > 0)
        sink_.Write(buffer_.data(), used_);
    used_ = 0;
}

void WriteTones(const std::vector<std::uint8_t>& characters, int speed, int sampleRate, CassetteSampleSink& sink)
{
    ToneWriter writer(sampleRate, speed, sink);
    writer.Silence(LeaderSeconds);
    for (const std::uint8_t character : characters)
        writer.Character(character);
    writer.Silence(TrailerSeconds);
    writer.Flush();
}

}  // namespace zelto::tape::cassette
