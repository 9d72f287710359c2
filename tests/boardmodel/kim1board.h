#pragma once

#include "kim1boardoptions.h"
#include "kim1monitor.h"
#include "usbadapter.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A KIM-1 behind a pseudo-terminal: a program that opens PortName() talks to
// the model through a real serial port, at the baud rate and stop bits it set
// there (a Linux pty keeps no parity or data size). The model runs on its own
// thread against the real clock: a byte goes onto the line when it is read
// from the pty, or back to back after the one before; echo and answers are
// written when their frames end. While nobody has the port open, what the
// board sends is lost.
//
// As on the board, in a load at 9600 baud the next start bit must come at
// least about 1.26 ms after the one before (8N1 with 0.22 ms idle after each
// character, 8N2 with 0.12 ms); written back to back, 8N2 loads up to 2400.
// An adapter delay puts a USB serial adapter between the pty and the line.
namespace zelto::test {

class Kim1Board {
public:
    explicit Kim1Board(Kim1BoardOptions options = {}, AdapterDelay adapter = {});
    Kim1Board(const Kim1Board&) = delete;
    Kim1Board& operator=(const Kim1Board&) = delete;
    ~Kim1Board();  // stops the thread, closes the pty

    // The slave side, e.g. /dev/pts/7.
    std::string PortName() const { return portName_; }

    // Copies, wrapping at FFFF.
    std::vector<std::uint8_t> Memory(std::uint16_t from, std::size_t count) const;
    void SetMemory(std::uint16_t address, const std::vector<std::uint8_t>& bytes);

    // Closes the master: the port disappears, mid-transfer if need be.
    void Disconnect();

    std::size_t ReceivedCount() const;
    std::size_t MisreadCount() const;  // characters the CPU read wrongly or missed
    // Characters a program that reads the line itself had on the line.
    std::size_t TakenByProgramCount() const;
    // Of those, the ones that came whole while the board printed.
    std::size_t LostWhilePrintingCount() const;
    std::size_t ErrCount() const;      // times it printed ERR
    std::optional<std::uint16_t> StartedAt() const;  // address of the last G
    // Everything the board printed so far (not what the host received: the
    // echo and garbling are not in it).
    std::string PrintedText() const;

private:
    void Serve();
    double NowUs() const;
    // With the lock held.
    const Kim1Monitor& Current() const;
    LineFraming PortFraming() const;

    std::string portName_;
    int master_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point origin_;
    mutable std::mutex mutex_;
    // Brought up to the present by the accessors too, so that what they
    // tell does not wait for the thread.
    mutable Kim1Monitor monitor_;
    UsbAdapter adapter_;
    std::thread thread_;
};

}  // namespace zelto::test
