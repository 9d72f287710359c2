#pragma once

#include "lowlatency.h"
#include "serialline.h"

#include <QByteArray>
#include <QSerialPort>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zelto::link {

// The low-latency flag of an open port, by its native handle.
using LatencyFlagOf = std::function<std::unique_ptr<LatencyFlag>(std::intptr_t handle)>;

// The message for a port that closed or went away during a transfer.
std::string LostConnectionMessage(const std::string& portName);

// A serial port as the dialogue's line: 8 data bits, no parity, 2 stop
// bits, no flow control (the board's output holds XOFF characters). It
// waits with Qt's blocking calls, on a thread that does nothing else. The
// driver's low-latency flag is on while the port is open, where the
// driver has one, and as it was afterwards.
class SerialPortLine : public SerialLine {
public:
    SerialPortLine(const std::string& portName, int baud, const LatencyFlagOf& latencyFlag = SystemLatencyFlag);
    ~SerialPortLine() override;

    // Why the port could not be opened and set up; empty when it is open.
    const std::string& OpenFailure() const { return openFailure_; }

    Micros Now() override;
    void Write(std::uint8_t byte) override;
    std::optional<std::uint8_t> Read(Micros deadline) override;
    void WaitUntil(Micros time) override;
    bool SendBreak() override;
    bool UseLongFrames() override;
    bool UseShortFrames() override;
    void EndShortFrames() override;
    bool Gone() const override { return gone_; }
    bool ThroughUsbAdapter() const override;
    // Whether the driver's low-latency flag is on for the transfer.
    bool LowLatency() const { return lowLatency_ && lowLatency_->On(); }

private:
    // Until the port has news or deadline has come; when it has passed,
    // takes what the port holds without waiting.
    void WaitForData(Micros deadline);
    // Throws LinkFailure when the port has failed or was hung up.
    void CheckPort();
    [[noreturn]] void Lost();

    std::string portName_;
    QSerialPort port_;
    // The frames before UseShortFrames, while it holds.
    std::optional<std::pair<QSerialPort::Parity, QSerialPort::StopBits>> framesBeforeShort_;
    std::string openFailure_;
    // Put back before the port closes.
    std::optional<LowLatencyScope> lowLatency_;
    QByteArray received_;
    qsizetype next_ = 0;
    bool gone_ = false;
    // Asked only when an echo comes late: the answer lists every port.
    mutable std::optional<bool> usb_;
    std::chrono::steady_clock::time_point opened_;
};

}  // namespace zelto::link
