/*
 * Turns samples into the bits the board would read, then runs the loader's steps over those bits.
 * ReadBits does all the timing and hands over a list of bits, each with its margin and the length
 * of its high part. Loader walks that list once with next_, which only moves forward: Sync finds
 * the start of a record, and Run reads its fields in tape order. Running out of bits at any point
 * ends the load with what was gathered so far.
 */
#include "boardloader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace zelto::test {

namespace {

constexpr double TimerStep = 64e-6;
constexpr double ShortestLowPart = 111e-6;
constexpr double DetectorLimit = 181e-6;

struct BoardBit {
    bool one;
    int a;
    double high;
};

// PB7 from the samples, then RDBIT's measure of each bit between two falls.
std::vector<BoardBit> ReadBits(const std::vector<float>& samples, int sampleRate)
{
    std::vector<BoardBit> bits;
    const double limit = DetectorLimit * sampleRate;  // 8 samples at 44.1 kHz
    // Starting at 1 makes the first change a fall, so rise is set between two falls before a bit
    // is measured.
    int pb7 = 1;
    std::optional<double> fall;
    double rise = 0.0;
    std::size_t positiveSince = 0;
    bool positive = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool nowPositive = samples[i] > 0.0f;
        if (nowPositive && !positive)
            positiveSince = i;
        if (!nowPositive && positive) {
            // At 44.1 kHz the limit is 7.98 samples, so a half-wave of 7 samples gives 0 and one
            // of 8 gives 1. A half-wave still positive when the samples end is not judged.
            const int level = static_cast<double>(i - positiveSince) < limit ? 0 : 1;
            const double now = static_cast<double>(i) / sampleRate;
            if (level != pb7) {
                pb7 = level;
                if (level == 1) {
                    rise = now;
                } else {
                    // The first fall only opens a bit. The last bit likewise counts only if
                    // another fall follows it.
                    if (fall) {
                        const double high = rise - *fall;
                        const double low = std::max(now - rise, ShortestLowPart);
                        const auto highSteps = static_cast<int>(high / TimerStep) & 0xFF;
                        const auto lowSteps = static_cast<int>(low / TimerStep) & 0xFF;
                        // Both counts and their difference are kept to 8 bits. A high part of 2.5
                        // ms is 39 steps and a low part of 5 ms is 78, so a is 39 and the bit is
                        // 1; swapped, a is -39 and the bit is 0. A difference of 130 would wrap to
                        // -126 and read as 0.
                        const auto a = static_cast<std::int8_t>(static_cast<std::uint8_t>(lowSteps - highSteps));
                        bits.push_back({a >= 0, a, high});
                    }
                    fall = now;
                }
            }
        }
        positive = nowPositive;
    }
    return bits;
}

class Loader {
public:
    explicit Loader(std::vector<BoardBit> bits) : bits_(std::move(bits)) {}

    BoardLoad Run(std::uint8_t wantedId)
    {
        BoardLoad load;
        while (Sync()) {
            // Sync has just read the 8 bits of '*', so the margins below are taken from that
            // character to the end of the checksum.
            const std::size_t recordStart = next_ - 8;
            const auto id = ReadByte();
            if (!id)
                return load;
            // With another ID the hunt goes on from here, through that record's own data. An
            // unreadable ID ends the load instead.
            if (wantedId != 0x00 && *id != wantedId)
                continue;
            // From here an early return keeps the address and bytes read so far, with success
            // false and both margin fields 0.
            load.found = true;
            const auto low = ReadByte();
            const auto high = ReadByte();
            if (!low || !high)
                return load;
            load.address = static_cast<std::uint16_t>(*high << 8 | *low);
            // The sum covers the address and the data but not the ID. For A9 05 at $0200 it is 02
            // + 00 + A9 + 05 = $00B0, on tape as "B000", low byte first.
            unsigned sum = *low + *high;
            for (;;) {
                const auto first = ReadCharacter();
                if (!first)
                    return load;
                if (*first == '/')
                    break;
                const auto second = ReadCharacter();
                if (!second)
                    return load;
                // A '/' in the place of a second digit also ends the data, and the lone first
                // digit is dropped.
                if (*second == '/')
                    break;
                const auto highNibble = Pack(*first);
                const auto lowNibble = Pack(*second);
                if (!highNibble || !lowNibble)
                    return load;
                load.bytes.push_back(static_cast<std::uint8_t>(*highNibble << 4 | *lowNibble));
                sum += load.bytes.back();
            }
            const auto checkLow = ReadByte();
            const auto checkHigh = ReadByte();
            if (!checkLow || !checkHigh)
                return load;
            load.success = (*checkHigh << 8 | *checkLow) == static_cast<int>(sum & 0xFFFF);
            load.smallestMargin = 127;
            load.shortestHighSeconds = 1.0;
            for (std::size_t i = recordStart; i < next_; ++i) {
                load.smallestMargin = std::min(load.smallestMargin, std::abs(bits_[i].a));
                load.shortestHighSeconds = std::min(load.shortestHighSeconds, bits_[i].high);
            }
            return load;
        }
        return load;
    }

private:
    // The hunt for $16 bit by bit, ten more $16, then characters up to '*'.
    bool Sync()
    {
        for (;;) {
            unsigned shift = 0;
            while (shift != 0x16) {
                if (next_ == bits_.size())
                    return false;
                // Bits enter at the top and move down, so the first one received ends up lowest.
                // All 8 bits have to match here, while ReadCharacter ignores the top one.
                shift = (shift >> 1 | (bits_[next_++].one ? 0x80u : 0u)) & 0xFF;
            }
            bool inRow = true;
            for (int i = 0; i < 10 && inRow; ++i) {
                const auto character = ReadCharacter();
                if (!character)
                    return false;
                inRow = *character == 0x16;
            }
            // A broken row doesn't rewind: the next hunt starts after the characters already read.
            if (!inRow)
                continue;
            for (;;) {
                const auto character = ReadCharacter();
                if (!character)
                    return false;
                if (*character == '*')
                    return true;
                if (*character != 0x16)
                    break;
            }
        }
    }

    std::optional<std::uint8_t> ReadCharacter()
    {
        // Moving to the end on a short rest makes later reads fail too. next_ never passes the
        // size, so the subtraction can't wrap.
        if (bits_.size() - next_ < 8) {
            next_ = bits_.size();
            return std::nullopt;
        }
        unsigned character = 0;
        for (int bit = 0; bit < 8; ++bit)
            character |= (bits_[next_++].one ? 1u : 0u) << bit;
        return static_cast<std::uint8_t>(character & 0x7F);
    }

    static std::optional<std::uint8_t> Pack(std::uint8_t character)
    {
        if (character < 0x30 || character > 0x46)
            return std::nullopt;
        // 'A' is $41, plus 9 is $4A, giving 10. The characters from ':' to '@' pass as well: ':'
        // gives 10 and '@' gives 9.
        return static_cast<std::uint8_t>((character < 0x40 ? character : character + 9) & 0x0F);
    }

    std::optional<std::uint8_t> ReadByte()
    {
        // Both characters are read before either is checked, so a bad first digit still uses up
        // the second.
        const auto first = ReadCharacter();
        const auto second = ReadCharacter();
        if (!first || !second)
            return std::nullopt;
        const auto high = Pack(*first);
        const auto low = Pack(*second);
        if (!high || !low)
            return std::nullopt;
        return static_cast<std::uint8_t>(*high << 4 | *low);
    }

    std::vector<BoardBit> bits_;
    std::size_t next_ = 0;
};

}  // namespace

BoardLoad LoadOnBoard(const std::vector<float>& samples, int sampleRate, std::uint8_t wantedId)
{
    return Loader(ReadBits(samples, sampleRate)).Run(wantedId);
}

}  // namespace zelto::test
