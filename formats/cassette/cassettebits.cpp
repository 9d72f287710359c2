#include "formats/cassette/cassettebits.h"

#include "formats/cassette/cassetteformat.h"
#include "formats/cassette/cassetterecords.h"

#include <algorithm>
#include <cmath>

namespace zelto::tape::cassette {

namespace {

// The comparator flips at this fraction of the recent signal level: far
// enough from zero for noise between the tones' crossings, close enough for
// the level to wander.
constexpr double ThresholdOfLevel = 0.15;
// Below this (about -100 dB) a signal is digital silence.
constexpr double SilenceLevel = 1e-5;
constexpr double EnvelopeSeconds = 1e-3;
// The level falls back this slowly after a record, so that hiss does not
// pass for tones at once.
constexpr double LevelSeconds = 2.0;
// A tone begins where the signal rises this many times above the level
// before it (a follower that falls at once and rises this slowly); there
// the tones' half-periods start again from the board's own. Hiss crosses
// the comparator about as often as a tone does, and what it taught them
// put the threshold between them beyond a fast tape's low tone.
constexpr double OnsetRatio = 8.0;
constexpr double QuietSeconds = 0.05;
// No crossing for this long: the tone has stopped.
constexpr double GapSeconds = 3e-3;
// How fast the tones' half-periods follow the tape.
constexpr double Adaptation = 1.0 / 16;
// The range the learnt half-periods stay in: the board's tones at speeds of
// about 0.75 to 1.3.
constexpr double SlowestSpeed = 0.75;
constexpr double FastestSpeed = 1.3;
constexpr double LeastToneRatio = 1.2;
// A half-wave shorter than this part of a high tone's is noise.
constexpr double GlitchOfHighHalf = 0.45;

}  // namespace

ToneReader::ToneReader(int sampleRate, RecordAssembler& records)
    : secondsPerSample_(1.0 / sampleRate),
      records_(records),
      smoothing_(1.0 - std::exp(-1.0 / (EnvelopeSeconds * sampleRate))),
      levelDecay_(std::exp(-1.0 / (LevelSeconds * sampleRate))),
      quietRise_(1.0 - std::exp(-1.0 / (QuietSeconds * sampleRate))),
      gapSamples_(static_cast<std::int64_t>(GapSeconds * sampleRate)),
      highHalf_(HighToneHalfPeriod),
      lowHalf_(LowToneHalfPeriod)
{
}

void ToneReader::Sample(float value)
{
    envelope_ += (std::fabs(value) - envelope_) * smoothing_;
    // Zero rather than subnormal numbers in digital silence: they are slow.
    if (envelope_ < SilenceLevel * SilenceLevel)
        envelope_ = 0.0;
    quiet_ = envelope_ < quiet_ ? envelope_ : quiet_ + (envelope_ - quiet_) * quietRise_;
    const bool onset = envelope_ > OnsetRatio * quiet_;
    if (onset && !rising_) {
        highHalf_ = HighToneHalfPeriod;
        lowHalf_ = LowToneHalfPeriod;
    }
    rising_ = onset;
    level_ = std::max(envelope_, level_ * levelDecay_);
    if (level_ < SilenceLevel * SilenceLevel)
        level_ = 0.0;
    const double threshold = std::max(ThresholdOfLevel * level_, SilenceLevel);
    if (polarity_ <= 0 && value > threshold) {
        polarity_ = 1;
        Crossing(CrossingTime(previous_, value, threshold));
    } else if (polarity_ >= 0 && value < -threshold) {
        polarity_ = -1;
        Crossing(CrossingTime(previous_, value, -threshold));
    } else if (!lost_ && samples_ - lastCrossingSample_ > gapSamples_) {
        Lose();
        records_.SignalLost(lastCrossing_);
    }
    previous_ = value;
    ++samples_;
}

// Where the line from the last sample to this one passes the threshold.
double ToneReader::CrossingTime(double previous, double value, double threshold) const
{
    const double fraction = value != previous ? std::clamp((threshold - previous) / (value - previous), 0.0, 1.0) : 1.0;
    return (static_cast<double>(samples_ - 1) + fraction) * secondsPerSample_;
}

void ToneReader::Crossing(double time)
{
    lastCrossingSample_ = samples_;
    if (lost_) {
        lost_ = false;
        pending_ = 0.0;
    } else {
        HalfWave(time - lastCrossing_);
    }
    lastCrossing_ = time;
}

// A noise spike across the threshold and back makes a half-wave far
// shorter than either tone's: it and the half after it belong to the half
// before.
void ToneReader::HalfWave(double duration)
{
    if (pending_ == 0.0) {
        pending_ = duration;
        pendingStart_ = lastCrossing_;
    } else if (absorbNext_) {
        pending_ += duration;
        absorbNext_ = false;
    } else if (duration < GlitchOfHighHalf * highHalf_) {
        pending_ += duration;
        absorbNext_ = true;
    } else {
        Classify(pending_, pendingStart_);
        pending_ = duration;
        pendingStart_ = lastCrossing_;
    }
}

// Each half-wave is judged by the cycle around it, (previous + 2 x own +
// next) / 2: the two tones' cycles differ by twice as much as their halves,
// and the noise on four crossings averages out.
void ToneReader::Classify(double duration, double start)
{
    raw_[static_cast<std::size_t>(rawCount_++)] = {false, duration, start};
    if (rawCount_ < 3)
        return;
    Half half = raw_[1];
    const double cycle = (raw_[0].duration + 2 * half.duration + raw_[2].duration) / 2;
    half.high = cycle * cycle < 4 * highHalf_ * lowHalf_;
    Learn(half);
    Vote(half);
    raw_[0] = raw_[1];
    raw_[1] = raw_[2];
    rawCount_ = 2;
}

void ToneReader::Learn(const Half& half)
{
    double& estimate = half.high ? highHalf_ : lowHalf_;
    if (half.duration > 0.6 * estimate && half.duration < 1.6 * estimate)
        estimate += (half.duration - estimate) * Adaptation;
    highHalf_ = std::clamp(highHalf_, HighToneHalfPeriod / FastestSpeed, HighToneHalfPeriod / SlowestSpeed);
    lowHalf_ = std::clamp(lowHalf_, LowToneHalfPeriod / FastestSpeed, LowToneHalfPeriod / SlowestSpeed);
    if (lowHalf_ < LeastToneRatio * highHalf_) {
        const double middle = std::sqrt(highHalf_ * lowHalf_);
        highHalf_ = middle / std::sqrt(LeastToneRatio);
        lowHalf_ = middle * std::sqrt(LeastToneRatio);
    }
}

// A half-wave that disagrees with both neighbours goes with them.
void ToneReader::Vote(const Half& half)
{
    halves_[static_cast<std::size_t>(halfCount_++)] = half;
    if (halfCount_ < 3)
        return;
    Half middle = halves_[1];
    if (halves_[0].high == halves_[2].high)
        middle.high = halves_[0].high;
    Run(middle);
    halves_[0] = halves_[1];
    halves_[1] = halves_[2];
    halfCount_ = 2;
}

void ToneReader::Run(const Half& half)
{
    if (half.high) {
        if (lowRun_ > 0.0)
            CloseBit();
        if (highRun_ == 0.0)
            bitStart_ = half.start;
        highRun_ += half.duration;
    } else if (highRun_ > 0.0) {
        // A low tone with no high tone before it began before the signal did.
        lowRun_ += half.duration;
    }
}

void ToneReader::CloseBit()
{
    records_.Bit({lowRun_ > highRun_, bitStart_, highRun_, lowRun_, highHalf_});
    highRun_ = 0.0;
    lowRun_ = 0.0;
}

void ToneReader::FlushHalves()
{
    if (pending_ > 0.0)
        Classify(pending_, pendingStart_);
    pending_ = 0.0;
    absorbNext_ = false;
    if (rawCount_ == 2) {
        Half half = raw_[1];
        half.high = half.duration * half.duration < highHalf_ * lowHalf_;
        Vote(half);
    }
    rawCount_ = 0;
    if (halfCount_ == 2)
        Run(halves_[1]);
    halfCount_ = 0;
    if (lowRun_ > 0.0)
        CloseBit();
    highRun_ = 0.0;
    lowRun_ = 0.0;
}

void ToneReader::Lose()
{
    FlushHalves();
    lost_ = true;
    polarity_ = 0;
}

void ToneReader::Finish()
{
    Lose();
    records_.Finish(lastCrossing_);
}

}  // namespace zelto::tape::cassette
