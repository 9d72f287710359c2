#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelto::tape {

inline constexpr int CassetteDefaultSampleRate = 44100;
inline constexpr std::uint8_t CassetteDefaultId = 0x01;

// One record found on a recording.
struct CassetteRecord {
    std::uint8_t id = 0;
    std::uint16_t address = 0;        // from the record's header
    std::vector<std::uint8_t> bytes;  // the data as read (may be incomplete when cut)
    bool complete = false;            // '/' and the checksum were read
    bool checksumGood = false;
    int speed = 1;                    // 1, 2 or 3 times the board's own speed
    double startSeconds = 0.0;        // where its sync characters began in the recording
    double endSeconds = 0.0;
    // Why the record cannot be used, as a whole message that names the record and the place in
    // the recording in seconds (a cut, a dropout, a character that is not a hex digit, a checksum
    // error); nothing when it is good.
    std::optional<std::string> problem;
    // What the reader overcame that the board's loader stumbles on (a damaged start mark), as
    // whole messages like problem's. They do not make the record unusable.
    std::vector<std::string> warnings;
};

}  // namespace zelto::tape
