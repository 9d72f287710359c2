#pragma once

#include <array>
#include <cstdint>

namespace zelto::tape::cassette {

class RecordAssembler;

// One bit as the tones gave it: its high-tone part and its low-tone part in
// seconds. Like the board's loader, the reader takes a 1 when the low part
// is the longer: the parts differ 2:1, whatever the tape's speed.
struct ToneBit {
    bool one = false;
    double start = 0.0;
    double high = 0.0;
    double low = 0.0;
    double highHalfPeriod = 0.0;  // the high tone's half-period at the time
};

// Finds the tones in a band-limited signal, half-wave by half-wave, and
// turns them into bits for the record assembler. The two tones' half-periods
// are learnt from the recording, so the threshold between them follows the
// tape's speed. Half-waves that disagree with both neighbours are taken for
// noise.
class ToneReader {
public:
    ToneReader(int sampleRate, RecordAssembler& records);

    void Sample(float value);
    void Finish();

private:
    struct Half {
        bool high;
        double duration;
        double start;
    };

    double CrossingTime(double previous, double value, double threshold) const;
    void Crossing(double time);
    void HalfWave(double duration);
    void Classify(double duration, double start);
    void Learn(const Half& half);
    void Vote(const Half& half);
    void Run(const Half& half);
    void CloseBit();
    void FlushHalves();
    void Lose();

    double secondsPerSample_;
    RecordAssembler& records_;
    double smoothing_;
    double levelDecay_;
    double quietRise_;
    std::int64_t gapSamples_;
    std::int64_t samples_ = 0;
    float previous_ = 0.0f;
    double envelope_ = 0.0;
    double level_ = 0.0;
    double quiet_ = 0.0;
    bool rising_ = false;
    int polarity_ = 0;
    bool lost_ = true;
    std::int64_t lastCrossingSample_ = 0;
    double lastCrossing_ = 0.0;
    double highHalf_;
    double lowHalf_;
    double pending_ = 0.0;
    double pendingStart_ = 0.0;
    bool absorbNext_ = false;
    std::array<Half, 3> raw_{};
    int rawCount_ = 0;
    std::array<Half, 3> halves_{};
    int halfCount_ = 0;
    double highRun_ = 0.0;
    double lowRun_ = 0.0;
    double bitStart_ = 0.0;
};

}  // namespace zelto::tape::cassette
