#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelto::link {

// A serial driver's low-latency flag (ASYNC_LOW_LATENCY on Linux), which
// many USB serial adapter drivers take to drop their latency timer to 1 ms.
// The port layer sets it for a transfer through this interface.
class LatencyFlag {
public:
    virtual ~LatencyFlag() = default;
    // Whether the flag is on; nothing when the driver has no such flag.
    virtual std::optional<bool> Get() = 0;
    // Whether the driver took the new value.
    virtual bool Set(bool on) = 0;
};

// The flag on for as long as this lives, then as it was: set only where
// it was off, put back only where it was set here.
class LowLatencyScope {
public:
    explicit LowLatencyScope(std::unique_ptr<LatencyFlag> flag);
    LowLatencyScope(const LowLatencyScope&) = delete;
    LowLatencyScope& operator=(const LowLatencyScope&) = delete;
    ~LowLatencyScope();

    // The flag is on for the transfer, whoever set it.
    bool On() const { return on_; }

private:
    std::unique_ptr<LatencyFlag> flag_;
    bool on_ = false;
    bool setHere_ = false;
};

// The system's flag for an open port's native handle (a file descriptor on
// Linux); elsewhere, or for a port that is no serial driver's (a
// pseudo-terminal), one that has no such flag.
std::unique_ptr<LatencyFlag> SystemLatencyFlag(std::intptr_t handle);

// A USB serial adapter's latency timer in milliseconds, where the system
// tells it (Linux: the driver's latency_timer under sysRoot, as FTDI's
// has); nothing elsewhere.
std::optional<int> AdapterLatencyTimerMs(const std::string& portName, const std::string& sysRoot = "/sys");

// How a user lowers an adapter's latency on this system, for the port: a
// sentence to follow "to lower it, ".
std::string LatencyAdvice(const std::string& portName);

}  // namespace zelto::link
