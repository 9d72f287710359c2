#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace zelto::tape::cassette {

// Band-limited interpolation to a rate of at least MinimumRate. At 8 kHz
// the high tone has barely two samples a cycle, and a straight line between
// samples misplaces its crossings by a third of a half-wave; between
// interpolated samples it does not. The output lags the input by Taps / 2
// input samples.
class Upsampler {
public:
    static constexpr int MinimumRate = 40000;
    // Enough to keep a high tone at 8 kHz apart from its image across the Nyquist frequency.
    static constexpr int Taps = 32;

    explicit Upsampler(int rate) : factor_((MinimumRate + rate - 1) / rate)
    {
        // A windowed sinc with its cutoff at the input's Nyquist frequency.
        constexpr double cutoff = 1.0;
        coefficients_.resize(static_cast<std::size_t>(factor_) * Taps);
        for (int phase = 0; phase < factor_; ++phase) {
            for (int k = 0; k < Taps; ++k) {
                const double t = k - Taps / 2 + static_cast<double>(phase) / factor_;
                const double x = std::numbers::pi * cutoff * t;
                const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
                const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * t / (Taps / 2)) +
                                 0.08 * std::cos(2 * std::numbers::pi * t / (Taps / 2));
                coefficients_[static_cast<std::size_t>(phase * Taps + k)] = cutoff * sinc * w;
            }
        }
    }

    int Factor() const { return factor_; }

    // Calls out with Factor() samples for each sample in.
    template <typename Out>
    void Sample(double value, Out&& out)
    {
        history_[next_] = value;
        history_[next_ + Taps] = value;
        next_ = (next_ + 1) % Taps;
        // history_[next_ + Taps - 1 - k] is the input k samples back.
        const double* newestFirst = &history_[next_ + Taps - 1];
        for (int phase = 0; phase < factor_; ++phase) {
            const double* c = &coefficients_[static_cast<std::size_t>(phase * Taps)];
            double sum = 0.0;
            for (int k = 0; k < Taps; ++k)
                sum += newestFirst[-k] * c[k];
            out(sum);
        }
    }

private:
    int factor_;
    std::vector<double> coefficients_;
    std::array<double, 2 * Taps> history_{};
    std::size_t next_ = 0;
};

}  // namespace zelto::tape::cassette
