/*
 * Takes interleaved audio and gives back the cassette records found in it, holding no more of the
 * audio than the filters and later stages need. Each frame is band-filtered per channel, one
 * channel's sample is chosen, and that sample goes through the upsampler to the tone reader, which
 * passes bits to the record assembler. CassetteReader checks its arguments and forwards to
 * CassetteDecoder, which owns the stages. Finish has to come before the last TakeRecords, or a
 * record still in progress is not among those taken.
 */
#include "formats/cassette/cassettereader.h"

#include "formats/cassette/cassettebits.h"
#include "formats/cassette/cassetteformat.h"
#include "formats/cassette/cassetterecords.h"
#include "formats/cassette/cassetteupsampler.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace zelto::tape {

namespace detail {

namespace {

// The tones lie between about 2 and 4.3 kHz at any speed the reader takes:
// everything well below (DC, hum) and above (hiss) is filtered out first.
constexpr double HighPassHz = 1000.0;
// Applied only when the sample rate leaves room for it: 6000 Hz is under 0.45 of the rate from
// about 13.3 kHz up.
constexpr double LowPassHz = 6000.0;
// Below about 13 kHz the Nyquist frequency is the low pass.
constexpr double LowPassOfRate = 0.45;
// Of several channels the one with the most power in the band is read; it
// changes when another has this many times more.
constexpr double ChannelSwitchRatio = 2.0;
// Time constant of the running mean of each channel's power.
constexpr double PowerSeconds = 0.05;
// Far below any signal (-400 dB).
constexpr double Tiny = 1e-20;

// A second-order Butterworth section (bilinear transform).
class Biquad {
public:
    // The tangent bends the cutoff so that it lands on hz after the bilinear transform. It holds
    // for hz below half the rate, where the tangent is still finite and positive. The gain at DC
    // is 1.
    static Biquad LowPass(double hz, double rate)
    {
        const double k = std::tan(std::numbers::pi * hz / rate);
        const double norm = 1.0 / (1.0 + std::numbers::sqrt2 * k + k * k);
        return {k * k * norm, 2.0 * k * k * norm, k * k * norm, 2.0 * (k * k - 1.0) * norm,
                (1.0 - std::numbers::sqrt2 * k + k * k) * norm};
    }

    // The same denominator as the low pass; the numerator's 1, -2, 1 sums to 0, so DC is removed
    // completely.
    static Biquad HighPass(double hz, double rate)
    {
        const double k = std::tan(std::numbers::pi * hz / rate);
        const double norm = 1.0 / (1.0 + std::numbers::sqrt2 * k + k * k);
        return {norm, -2.0 * norm, norm, 2.0 * (k * k - 1.0) * norm, (1.0 - std::numbers::sqrt2 * k + k * k) * norm};
    }

    double operator()(double x)
    {
        const double y = b0_ * x + s1_;
        // s1_ takes the old s2_, so it must be updated before s2_ is.
        s1_ = b1_ * x - a1_ * y + s2_;
        s2_ = b2_ * x - a2_ * y;
        // In digital silence the state decays into subnormal numbers, which
        // the processor handles a hundred times slower.
        if (std::fabs(s1_) < Tiny)
            s1_ = 0.0;
        if (std::fabs(s2_) < Tiny)
            s2_ = 0.0;
        return y;
    }

private:
    Biquad(double b0, double b1, double b2, double a1, double a2) : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}

    double b0_, b1_, b2_, a1_, a2_;
    double s1_ = 0.0, s2_ = 0.0;
};

// One channel's filters and running power. The filters carry state from sample to sample, so
// channels cannot share them. The low pass is built at every rate but runs only when lowPassing is
// set.
struct Channel {
    Channel(int rate)
        : highPass(Biquad::HighPass(HighPassHz, rate)),
          lowPass(Biquad::LowPass(LowPassHz, rate)),
          lowPassing(LowPassHz < LowPassOfRate * rate)
    {
    }

    double Filter(float sample)
    {
        // One NaN would stay in the filters' state for the rest of the recording.
        const double high = highPass(std::isfinite(sample) ? sample : 0.0f);
        return lowPassing ? lowPass(high) : high;
    }

    Biquad highPass;
    Biquad lowPass;
    bool lowPassing;
    double power = 0.0;
};

}  // namespace

// The order of the members is the order they are built in, and it matters: tones_ keeps a
// reference to records_ and needs upsampler_'s factor for its sample rate. Because of that
// reference the object should stay where it was built.
class CassetteDecoder {
public:
    CassetteDecoder(int rate, int channels)
        : rate_(rate),
          upsampler_(rate),
          tones_(rate * upsampler_.Factor(), records_),
          channels_(static_cast<std::size_t>(channels), Channel(rate)),
          powerSmoothing_(1.0 - std::exp(-1.0 / (PowerSeconds * rate)))
    {
    }

    void Feed(const float* interleaved, std::size_t frames)
    {
        // With one channel there is nothing to choose between, so its power is not measured.
        if (channels_.size() == 1) {
            for (std::size_t i = 0; i < frames; ++i)
                Tones(channels_[0].Filter(interleaved[i]));
        } else {
            for (std::size_t i = 0; i < frames; ++i, interleaved += channels_.size())
                Tones(SelectedSample(interleaved));
        }
        // Counts frames, not samples: 44100 frames of stereo at 44100 Hz are one second.
        frames_ += static_cast<std::int64_t>(frames);
    }

    void Finish()
    {
        tones_.Finish();
    }

    std::vector<CassetteRecord> Take()
    {
        return records_.Take();
    }

    double Seconds() const
    {
        return static_cast<double>(frames_) / rate_;
    }

private:
    void Tones(double sample)
    {
        if (upsampler_.Factor() == 1)
            tones_.Sample(static_cast<float>(sample));
        else
            upsampler_.Sample(sample, [this](double value) { tones_.Sample(static_cast<float>(value)); });
    }

    // Filters every channel, the unselected ones too, so that their state and power are current
    // when one takes over. A switch takes effect from the next frame.
    double SelectedSample(const float* frame)
    {
        double selected = 0.0;
        for (std::size_t c = 0; c < channels_.size(); ++c) {
            Channel& channel = channels_[c];
            const double y = channel.Filter(frame[c]);
            channel.power += (y * y - channel.power) * powerSmoothing_;
            if (channel.power < Tiny)
                channel.power = 0.0;
            if (c == selected_)
                selected = y;
        }
        // Powers of 1.0 and 1.9 change nothing, 1.0 and 2.1 switch. The margin keeps two similar
        // channels from alternating within a record. When all are silent, 0 is not above 0 and the
        // selection stays.
        for (std::size_t c = 0; c < channels_.size(); ++c) {
            if (channels_[c].power > ChannelSwitchRatio * channels_[selected_].power)
                selected_ = c;
        }
        return selected;
    }

    int rate_;
    cassette::RecordAssembler records_;
    cassette::Upsampler upsampler_;
    cassette::ToneReader tones_;
    std::vector<Channel> channels_;
    double powerSmoothing_;
    std::size_t selected_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace detail

CassetteReader::CassetteReader(int sampleRate, int channels)
{
    cassette::CheckSampleRate(sampleRate);
    if (channels < 1 || channels > CassetteMaxChannels)
        throw std::invalid_argument("A recording must have 1 to " + std::to_string(CassetteMaxChannels) +
                                    " channels, not " + std::to_string(channels) + ".");
    decoder_ = std::make_unique<detail::CassetteDecoder>(sampleRate, channels);
}

// Defined here because unique_ptr needs the complete CassetteDecoder to delete it, and the header
// only declares it.
CassetteReader::~CassetteReader() = default;

void CassetteReader::Feed(const float* interleaved, std::size_t frames)
{
    decoder_->Feed(interleaved, frames);
}

void CassetteReader::Finish()
{
    decoder_->Finish();
}

std::vector<CassetteRecord> CassetteReader::TakeRecords()
{
    return decoder_->Take();
}

double CassetteReader::Seconds() const
{
    return decoder_->Seconds();
}

}  // namespace zelto::tape
