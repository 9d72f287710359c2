#pragma once

#include "kim1monitor.h"

#include <cstddef>
#include <optional>
#include <vector>

// A USB serial adapter between the host and the board's line, as most are.
// What the board sends reaches the host in packets of up to 62 bytes, each
// sent when it is full or when its oldest byte has waited the latency timer.
// What the host writes reaches the adapter in the next 1 ms USB frame; its
// UART sends it from there, back to back. Times are microseconds.
namespace zelto::test {

struct AdapterDelay {
    // The latency timer; 0 for no adapter at all, a port that passes every
    // byte at once.
    double latencyUs = 0;
    // Where the adapter's frames start on the host's clock.
    double framePhaseUs = 0;

    bool Active() const { return latencyUs > 0; }
};

inline constexpr std::size_t AdapterPacketBytes = 62;
inline constexpr double UsbFrameUs = 1000;

class UsbAdapter {
public:
    explicit UsbAdapter(AdapterDelay delay = {}) : delay_(delay) {}

    // When a byte that the host writes at writtenUs reaches the adapter's
    // UART.
    double ToLineUs(double writtenUs) const;

    // A byte the adapter's UART received from the board, at the moment its
    // frame ended; bytes come in time order.
    void FromLine(const LineByte& byte);
    // The bytes of the packets sent by nowUs, each with the moment its
    // packet reached the host.
    std::vector<LineByte> ToHost(double nowUs);
    // When the packet being filled goes at the latest.
    std::optional<double> NextSendUs() const;

private:
    void Send(double us);

    AdapterDelay delay_;
    std::vector<LineByte> filling_;
    std::vector<LineByte> sent_;
};

}  // namespace zelto::test
