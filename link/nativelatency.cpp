// The serial driver's low-latency flag and the advice on an adapter's
// latency, for each system.
#include "lowlatency.h"

#ifdef __linux__
#include <fstream>
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace zelto::link {

namespace {

// The port's name without its folder: ttyUSB0 for /dev/ttyUSB0.
[[maybe_unused]] std::string DeviceName(const std::string& portName)
{
    // Without a slash the whole name stands, so ttyUSB0 stays ttyUSB0. A name that ends in a slash
    // gives an empty string, which AdapterLatencyTimerMs turns into no answer.
    const std::size_t slash = portName.rfind('/');
    return slash == std::string::npos ? portName : portName.substr(slash + 1);
}

#ifdef __linux__
// Works on a descriptor it does not own: nothing here closes it, so it must stay open for as long
// as the flag is used.
class LinuxLatencyFlag : public LatencyFlag {
public:
    explicit LinuxLatencyFlag(int fd) : fd_(fd) {}

    std::optional<bool> Get() override
    {
        serial_struct serial{};
        // No value means that the driver could not be asked, which is not the same as the flag
        // being off.
        if (ioctl(fd_, TIOCGSERIAL, &serial) != 0)
            return std::nullopt;
        return (serial.flags & ASYNC_LOW_LATENCY) != 0;
    }

    bool Set(bool on) override
    {
        // The driver's settings are read first because TIOCSSERIAL hands back the whole structure:
        // one filled only with zeros would overwrite the other settings along with the flag.
        serial_struct serial{};
        if (ioctl(fd_, TIOCGSERIAL, &serial) != 0)
            return false;
        if (on)
            serial.flags |= ASYNC_LOW_LATENCY;
        else
            serial.flags &= ~ASYNC_LOW_LATENCY;
        return ioctl(fd_, TIOCSSERIAL, &serial) == 0;
    }

private:
    int fd_;
};
#else
// Answers as the Linux class does when its ioctl fails, so a caller needs no case of its own for
// these systems.
class NoLatencyFlag : public LatencyFlag {
public:
    std::optional<bool> Get() override { return std::nullopt; }
    bool Set(bool) override { return false; }
};
#endif

}  // namespace

std::unique_ptr<LatencyFlag> SystemLatencyFlag([[maybe_unused]] std::intptr_t handle)
{
#ifdef __linux__
    return std::make_unique<LinuxLatencyFlag>(static_cast<int>(handle));
#else
    return std::make_unique<NoLatencyFlag>();
#endif
}

std::optional<int> AdapterLatencyTimerMs([[maybe_unused]] const std::string& portName,
                                         [[maybe_unused]] const std::string& sysRoot)
{
#ifdef __linux__
    const std::string device = DeviceName(portName);
    // With sysRoot /sys, /dev/ttyUSB0 leads to /sys/class/tty/ttyUSB0/device/latency_timer. Where
    // that file can't be opened, the read below fails and the result is empty.
    std::ifstream file(sysRoot + "/class/tty/" + device + "/device/latency_timer");
    int milliseconds = 0;
    if (device.empty() || !(file >> milliseconds) || milliseconds < 0)
        return std::nullopt;
    return milliseconds;
#else
    return std::nullopt;
#endif
}

std::string LatencyAdvice([[maybe_unused]] const std::string& portName)
{
#if defined(_WIN32)
    return "set the Latency Timer to 1 ms in the Device Manager: the adapter's port, Properties, Port Settings, "
           "Advanced";
#elif defined(__APPLE__)
    return "set the adapter's latency to 1 ms in its driver's settings (for FTDI's own driver, its "
           "LatencyTimer setting)";
#else
    const std::string device = DeviceName(portName);
    return "write 1 to /sys/bus/usb-serial/devices/" + device + "/latency_timer (as root, or with a udev rule)";
#endif
}

}  // namespace zelto::link
