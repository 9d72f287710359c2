#pragma once

#include "serialline.h"

#include <QByteArray>
#include <QSerialPort>

#include <chrono>
#include <string>

namespace zelto::link {

// A serial port as the dialogue's line, used from one thread with Qt's
// blocking calls: 8 data bits, no parity, 2 stop bits, no flow control
// (the board's output holds XOFF characters).
class SerialPortLine : public SerialLine {
public:
    // Throws LinkFailure when the port cannot be opened.
    SerialPortLine(const std::string& portName, int baud);
    ~SerialPortLine() override;

    Micros Now() override;
    void Write(std::uint8_t byte) override;
    std::optional<std::uint8_t> Read(Micros deadline) override;
    void WaitUntil(Micros time) override;

private:
    [[noreturn]] void Lost();

    std::string portName_;
    QSerialPort port_;
    QByteArray received_;
    qsizetype next_ = 0;
    std::chrono::steady_clock::time_point opened_;
};

}  // namespace zelto::link
