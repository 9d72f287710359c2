#pragma once

#include "serialline.h"

#include <QByteArray>
#include <QSerialPort>

#include <chrono>
#include <string>

namespace zelto::link {

// How the line waits for the board.
enum class LineWaits {
    // Qt's blocking calls, on a thread that does nothing else.
    Blocking,
    // Running the caller's event loop, in which Qt Serial Port delivers the
    // board's bytes and a window handles its events: no thread needed.
    InEventLoop,
};

// A serial port as the dialogue's line: 8 data bits, no parity, 2 stop
// bits, no flow control (the board's output holds XOFF characters).
class SerialPortLine : public SerialLine {
public:
    // Throws LinkFailure when the port cannot be opened.
    SerialPortLine(const std::string& portName, int baud, LineWaits waits = LineWaits::Blocking);
    ~SerialPortLine() override;

    Micros Now() override;
    void Write(std::uint8_t byte) override;
    std::optional<std::uint8_t> Read(Micros deadline) override;
    void WaitUntil(Micros time) override;
    bool Gone() const override { return gone_; }

private:
    // Runs the event loop until deadline, or until the port has news when
    // forData.
    void RunEventsUntil(Micros deadline, bool forData);
    // Until the port has news or deadline has come; when it has passed,
    // takes what the port holds without waiting.
    void WaitForData(Micros deadline);
    // Throws LinkFailure when the port has failed or was hung up.
    void CheckPort();
    [[noreturn]] void Lost();

    LineWaits waits_;
    std::string portName_;
    QSerialPort port_;
    QByteArray received_;
    qsizetype next_ = 0;
    bool gone_ = false;
    std::chrono::steady_clock::time_point opened_;
};

}  // namespace zelto::link
