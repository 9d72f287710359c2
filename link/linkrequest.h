#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

inline constexpr int DefaultBaud = 9600;
inline constexpr std::int32_t DefaultLoadAddr = 0x0200;

// A program to load: a .pap file as it stands, or a binary image placed at
// startAddr.
struct SendRequest {
    std::string port;
    int baud = DefaultBaud;
    std::string file;
    std::int32_t startAddr = DefaultLoadAddr;
    std::optional<std::int32_t> goAddr;
    bool verify = true;
    // Added to every gap between characters, for unusual clones.
    double charDelayMs = 0.0;
    // Loads over the monitor's ROM, the I/O and the cells the monitor works
    // with too, for a board whose memory differs from the KIM-1's.
    bool anyMemory = false;
    // Loads through the monitor's own loader alone, not the fast loader.
    bool monitorOnly = false;
};

// The board's memory from..to, both inclusive.
struct BoardRange {
    std::int32_t from = 0;
    std::int32_t to = 0;
};

// The board's memory in the ranges, each a block, written to output as its
// kind says; a kind that holds one run of bytes takes one range.
struct ReceiveRequest {
    std::string port;
    int baud = DefaultBaud;
    std::vector<BoardRange> ranges;
    std::string output;
    // Reads through the monitor's dump alone, not the fast loader.
    bool monitorOnly = false;
};

// Why a request cannot be carried out as it stands (an address outside
// $0000-$FFFF, a range that ends before it starts, no baud rate), or
// nothing. zeltolink refuses such arguments itself; this guards other callers.
std::optional<std::string> RequestProblem(const SendRequest& request);
std::optional<std::string> RequestProblem(const ReceiveRequest& request);

}  // namespace zelto::link
