#include "serialportline.h"

#include "portaccess.h"
#include "porthangup.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <filesystem>
#include <thread>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

namespace zelto::link {

namespace {

constexpr int WriteTimeoutMs = 1000;
// A break as terminals send it: a quarter of a second.
constexpr Micros BreakTime{250000};
// How much of a wait is spun rather than slept.
constexpr Micros SpunWait{300};

// The port's handle as the system's own: a file descriptor, or a HANDLE
// on Windows.
std::intptr_t NativeHandle(QSerialPort& port)
{
#ifdef Q_OS_WIN
    return reinterpret_cast<std::intptr_t>(port.handle());
#else
    return port.handle();
#endif
}

}  // namespace

std::string LostConnectionMessage(const std::string& portName)
{
    return "lost the connection to the board on " + portName + ": the port closed or went away";
}

SerialPortLine::SerialPortLine(const std::string& portName, int baud, const LatencyFlagOf& latencyFlag)
    : portName_(portName), opened_(std::chrono::steady_clock::now())
{
    // The system's own word for a file given as a port misleads.
    std::error_code unknown;
    if (std::filesystem::is_regular_file(portName, unknown)) {
        openFailure_ = "cannot open " + portName + ": it is a regular file, not a serial port";
        return;
    }
    port_.setPortName(QString::fromStdString(portName));
    if (!port_.open(QIODevice::ReadWrite)) {
        openFailure_ = "cannot open " + portName + ": " + port_.errorString().toStdString();
        if (port_.error() == QSerialPort::PermissionError)
            openFailure_ += JoinGroupHint(PortGroup(portName));
        return;
    }
    if (!port_.setBaudRate(baud) || !port_.setDataBits(QSerialPort::Data8) || !port_.setParity(QSerialPort::NoParity) ||
        !port_.setStopBits(QSerialPort::TwoStop) || !port_.setFlowControl(QSerialPort::NoFlowControl)) {
        openFailure_ = "cannot set " + portName + " to " + std::to_string(baud) +
                       " baud 8N2: " + port_.errorString().toStdString();
        return;
    }
    lowLatency_.emplace(latencyFlag(NativeHandle(port_)));
    // What the board said before this run is no answer to it.
    port_.clear();
}

SerialPortLine::~SerialPortLine()
{
    lowLatency_.reset();
    port_.close();
}

void SerialPortLine::Lost()
{
    gone_ = true;
    // Qt's error text for a port that went away is whatever the system said
    // last, often about another call ("Inappropriate ioctl for device"): it
    // would mislead, so it is left out.
    throw LinkFailure(LostConnectionMessage(portName_));
}

Micros SerialPortLine::Now()
{
    return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - opened_);
}

void SerialPortLine::CheckPort()
{
    if ((port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError) || PortHungUp(port_))
        Lost();
}

void SerialPortLine::Write(std::uint8_t byte)
{
    const char c = static_cast<char>(byte);
    if (port_.write(&c, 1) != 1 || !port_.waitForBytesWritten(WriteTimeoutMs))
        Lost();
}

std::optional<std::uint8_t> SerialPortLine::Read(Micros deadline)
{
    bool lastLook = false;
    while (next_ >= received_.size()) {
        received_ = port_.readAll();
        next_ = 0;
        if (!received_.isEmpty())
            break;
        CheckPort();
        // Qt takes what the system holds only when it waits: once more when
        // the deadline has passed, so that a deadline of now still sees the
        // output that has come.
        if (Now() >= deadline) {
            if (lastLook)
                return std::nullopt;
            lastLook = true;
        }
        WaitForData(deadline);
    }
    return static_cast<std::uint8_t>(received_[next_++]);
}

void SerialPortLine::WaitForData(Micros deadline)
{
    const Micros left = std::max(deadline - Now(), Micros{0});
    const auto waitMs = static_cast<int>((left.count() + 999) / 1000);
    if (!port_.waitForReadyRead(waitMs) && port_.error() == QSerialPort::TimeoutError)
        port_.clearError();
}

void SerialPortLine::WaitUntil(Micros time)
{
    // A sleep ends late by the system's timer slack and its wake-up; the
    // last stretch of a wait is spun instead, for gaps of a fraction of a
    // millisecond between characters.
    const auto end = opened_ + time;
    std::this_thread::sleep_until(end - SpunWait);
    while (std::chrono::steady_clock::now() < end) {
    }
}

bool SerialPortLine::UseLongFrames()
{
#if defined(Q_OS_UNIX) && !defined(CMSPAR)
    // No stick parity here (macOS): Qt would set even or odd parity and
    // check what comes in against it.
    return false;
#else
    if (port_.setParity(QSerialPort::MarkParity))
        return true;
    port_.clearError();
    return false;
#endif
}

bool SerialPortLine::UseShortFrames()
{
    const std::pair<QSerialPort::Parity, QSerialPort::StopBits> before{port_.parity(), port_.stopBits()};
    if (port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop)) {
        framesBeforeShort_ = before;
        return true;
    }
    port_.clearError();
    port_.setParity(before.first);
    port_.setStopBits(before.second);
    return false;
}

void SerialPortLine::EndShortFrames()
{
    if (!framesBeforeShort_)
        return;
    port_.setParity(framesBeforeShort_->first);
    port_.setStopBits(framesBeforeShort_->second);
    framesBeforeShort_.reset();
}

bool SerialPortLine::SendBreak()
{
    if (!port_.setBreakEnabled(true))
        return false;
    WaitUntil(Now() + BreakTime);
    port_.setBreakEnabled(false);
    CheckPort();
    return true;
}

bool SerialPortLine::ThroughUsbAdapter() const
{
    // Only a USB device has a vendor.
    if (!usb_)
        usb_ = QSerialPortInfo(port_).hasVendorIdentifier();
    return *usb_;
}

}  // namespace zelto::link
