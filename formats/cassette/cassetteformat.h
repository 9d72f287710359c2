#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// The KIM-1 cassette format as the monitor's dump writes it and its loader
// reads it: characters of 8 bits, least significant first, each bit three
// segments of tone, high-high-low for a 0 and high-low-low for a 1.
namespace zelto::tape::cassette {

inline constexpr std::uint8_t SyncCharacter = 0x16;
inline constexpr std::uint8_t StartMark = '*';
inline constexpr std::uint8_t EndMark = '/';
inline constexpr std::uint8_t EndOfTransmission = 0x04;

inline constexpr int SyncCount = 100;
inline constexpr int EndOfTransmissionCount = 2;

// The loader ignores bit 7 of every character it reads.
inline constexpr std::uint8_t CharacterBits = 0x7F;

// The dump's square waves: half-periods of 136 and 206 us (3676 and 2427 Hz).
inline constexpr double HighToneHalfPeriod = 136e-6;
inline constexpr double LowToneHalfPeriod = 206e-6;

inline constexpr int MinSpeed = 1;
inline constexpr int MaxSpeed = 3;

// Whole cycles of each tone in one segment. The dump writes 9 / 6; the
// faster layouts keep both segments about as long as each other, so that a
// bit's low part and high part still differ by 2:1 for the loader.
struct SegmentCycles {
    int high;
    int low;
};
inline constexpr std::array<SegmentCycles, MaxSpeed> SegmentsAtSpeed = {{{9, 6}, {4, 3}, {3, 2}}};

// Silence before the sync characters and after the last EOT.
inline constexpr double LeaderSeconds = 0.5;
inline constexpr double TrailerSeconds = 0.5;

inline void CheckSampleRate(int sampleRate)
{
    if (sampleRate < 8000 || sampleRate > 96000)
        throw std::invalid_argument("The sample rate must be 8000 to 96000 Hz, not " + std::to_string(sampleRate) +
                                    ".");
}

// IDs 00 and FF tell the loader to take any record or to load at an
// address set by hand: a recording never carries them.
constexpr bool WritableId(std::uint8_t id)
{
    return id != 0x00 && id != 0xFF;
}

// Why a record cannot have an ID that WritableId refuses.
inline std::string UnwritableIdFailure(std::uint8_t id)
{
    return std::string("A cassette record's ID must be 01 to FE: the board's loader takes ") +
           (id == 0 ? "00" : "FF") + " for a setting of its own, not for a record.";
}

// The record's checksum: the address bytes and every data byte, summed to 16 bits.
inline std::uint16_t Checksum(std::uint16_t address, const std::uint8_t* bytes, std::size_t count)
{
    unsigned sum = (address & 0xFFu) + (address >> 8);
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint16_t>(sum);
}

}  // namespace zelto::tape::cassette
