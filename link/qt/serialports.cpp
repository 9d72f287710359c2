/*
 * Describes the serial ports that the system lists, and picks one from such a list when it holds
 * exactly one.
 */
#include "serialports.h"

#include "lowlatency.h"

#include <QSerialPortInfo>

namespace zelto::link {

std::vector<SerialPortEntry> AvailableSerialPorts()
{
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QStringList parts;
        // Empty texts are left out, and a manufacturer equal to the description is given once.
        for (const QString& part : {info.description(), info.manufacturer()}) {
            if (!part.isEmpty() && !parts.contains(part))
                parts << part;
        }
        if (!info.serialNumber().isEmpty())
            parts << "serial number " + info.serialNumber();
        // Both numbers are padded to four hex digits: 0x12 and 0xabc give "USB 0012:0abc".
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            parts << QString("USB %1:%2").arg(info.vendorIdentifier(), 4, 16, QChar('0')).arg(info.productIdentifier(), 4, 16, QChar('0'));
        // The full location, such as /dev/ttyUSB0, serves both as the name to open and as the key
        // for the latency timer.
        const std::string name = info.systemLocation().toStdString();
        ports.push_back({name, parts.join(", ").toStdString(), AdapterLatencyTimerMs(name)});
    }
    return ports;
}

PortChoice OnlySerialPort(const std::vector<SerialPortEntry>& ports)
{
    if (ports.size() == 1)
        return {ports.front().name, {}};
    if (ports.empty())
        return {std::nullopt, "no serial port found: connect the board's adapter or name the port with --port"};
    std::string names;
    for (const SerialPortEntry& port : ports)
        names += (names.empty() ? "" : ", ") + port.name;
    return {std::nullopt, "several serial ports found (" + names + "): name one with --port"};
}

}  // namespace zelto::link
