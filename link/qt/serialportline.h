#pragma once

#include "serialline.h"

#include <QByteArray>
#include <QSerialPort>

#include <chrono>
#include <string>

namespace zelto::link {

// A serial port as the dialogue's line: 8 data bits, no parity, 2 stop
// bits, no flow control (the board's output holds XOFF characters). It
// waits with Qt's blocking calls, on a thread that does nothing else.
class SerialPortLine : public SerialLine {
public:
    SerialPortLine(const std::string& portName, int baud);
    ~SerialPortLine() override;

    // Why the port could not be opened and set up; empty when it is open.
    const std::string& OpenFailure() const { return openFailure_; }

    Micros Now() override;
    void Write(std::uint8_t byte) override;
    std::optional<std::uint8_t> Read(Micros deadline) override;
    void WaitUntil(Micros time) override;
    bool Gone() const override { return gone_; }

private:
    // Until the port has news or deadline has come; when it has passed,
    // takes what the port holds without waiting.
    void WaitForData(Micros deadline);
    // Throws LinkFailure when the port has failed or was hung up.
    void CheckPort();
    [[noreturn]] void Lost();

    std::string portName_;
    QSerialPort port_;
    std::string openFailure_;
    QByteArray received_;
    qsizetype next_ = 0;
    bool gone_ = false;
    std::chrono::steady_clock::time_point opened_;
};

}  // namespace zelto::link
