#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

struct SerialPortEntry {
    std::string name;         // what --port takes: /dev/ttyUSB0, COM3
    std::string description;  // what the system says of it, with a USB adapter's maker and serial number
    std::optional<int> latencyTimerMs{};  // a USB adapter's, where the system tells it
};

std::vector<SerialPortEntry> AvailableSerialPorts();

// The port to use when none was named: the only one present. Otherwise the
// message that says why not, naming the ports found.
struct PortChoice {
    std::optional<std::string> port;
    std::string message;
};
PortChoice OnlySerialPort(const std::vector<SerialPortEntry>& ports);

}  // namespace zelto::link
