/*
 * Joins the KIM-1 model to the master side of a pseudo-terminal. The thread in Serve stamps the
 * host's bytes with the time, passes them through the adapter's delay to the monitor, advances the
 * monitor to the present and writes its output back as each byte falls due. Times are microseconds
 * since origin_. The accessors advance the same model from other threads, so both sides reach it
 * under mutex_ once the thread runs; the descriptors have no lock, and Disconnect joins the thread
 * before closing the master.
 */
#include "kim1board.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace zelto::test {

namespace {

// Must directly follow the call that failed, since errno is read here.
[[noreturn]] void Fail(const char* what)
{
    throw std::runtime_error(std::string("KIM-1 model: ") + what + ": " + std::strerror(errno));
}

// The B constants need not equal their rates (B134 means 134.5), hence the table. A speed outside
// it, B0 included, counts as 9600.
double BaudOf(speed_t speed)
{
    struct Rate {
        speed_t speed;
        double baud;
    };
    static constexpr Rate rates[] = {
        {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134.5},   {B150, 150},
        {B200, 200},     {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},
        {B2400, 2400},   {B4800, 4800},   {B9600, 9600},   {B19200, 19200}, {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
    };
    for (const Rate& rate : rates) {
        if (rate.speed == speed)
            return rate.baud;
    }
    return 9600;
}

}  // namespace

Kim1Board::Kim1Board(Kim1BoardOptions options, AdapterDelay adapter)
    : origin_(std::chrono::steady_clock::now()), monitor_(std::move(options)), adapter_(adapter)
{
    // Close-on-exec: a program started meanwhile (zeltolink in a test) must
    // not hold the master open, or Disconnect would not hang the port up.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        Fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0)
        Fail("grantpt");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0)
        Fail("ptsname");
    portName_ = name;
    // Raw at 9600 8N1 until the host sets its own framing; on Linux the
    // master's settings are the slave's.
    termios settings{};
    if (tcgetattr(master_, &settings) != 0)
        Fail("tcgetattr");
    cfmakeraw(&settings);
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    settings.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(master_, TCSANOW, &settings) != 0)
        Fail("tcsetattr");
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0)
        Fail("pipe");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // No lock yet: the thread, which uses the descriptors and the model at once, starts after
    // this.
    monitor_.SetFraming(PortFraming());
    thread_ = std::thread([this] { Serve(); });
    // Hardware is never late: where the system allows, the board's thread
    // runs before the busy machine's other work, so that a character is
    // stamped when it came even under load. Where not, it runs as it is.
    sched_param priority{};
    // The lowest real-time priority already goes ahead of every normally scheduled thread.
    priority.sched_priority = 1;
    pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &priority);
}

Kim1Board::~Kim1Board()
{
    Disconnect();
    close(wakeRead_);
    close(wakeWrite_);
}

// May be called again, as the destructor does: by then the thread is no longer joinable and
// master_ is -1. The accessors still work afterwards, since they need just the model and the
// clock.
void Kim1Board::Disconnect()
{
    if (thread_.joinable()) {
        stop_ = true;
        const char byte = 0;
        // Ends a ppoll that may be sleeping. stop_ is set first, so the woken loop sees it; the
        // byte is not read back, so the pipe stays readable.
        [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
        thread_.join();
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

double Kim1Board::NowUs() const
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - origin_).count();
}

LineFraming Kim1Board::PortFraming() const
{
    LineFraming framing;
    termios settings{};
    if (tcgetattr(master_, &settings) != 0)
        return framing;
    framing.baud = BaudOf(cfgetospeed(&settings));
    switch (settings.c_cflag & CSIZE) {
    case CS5: framing.dataBits = 5; break;
    case CS6: framing.dataBits = 6; break;
    case CS7: framing.dataBits = 7; break;
    default: framing.dataBits = 8; break;
    }
    const bool odd = settings.c_cflag & PARODD;
    if (settings.c_cflag & PARENB)
        framing.parity = odd ? Parity::Odd : Parity::Even;
#ifdef CMSPAR
    // Stick parity, PARODD a bit that is always 1. A pty drops PARENB (and
    // the character size) from what the host sets, but keeps these.
    if ((settings.c_cflag & CMSPAR) && (odd || (settings.c_cflag & PARENB)))
        framing.parity = odd ? Parity::Mark : Parity::Space;
#endif
    framing.stopBits = (settings.c_cflag & CSTOPB) ? 2 : 1;
    return framing;
}

void Kim1Board::Serve()
{
    std::deque<LineByte> due;  // decoded, to be written when their frame ends
    bool writeBlocked = false;
    while (!stop_) {
        // Nobody has the slave open: what the board sends is lost, as on a
        // line with nothing at its end.
        pollfd probe{master_, POLLIN, 0};
        const bool hungUp = poll(&probe, 1, 0) > 0 && (probe.revents & POLLHUP);
        {
            std::lock_guard lock(mutex_);
            // Before the reads, so that bytes sent after the host changed its baud rate are timed
            // at the new one.
            monitor_.SetFraming(PortFraming());
            std::uint8_t bytes[512];
            ssize_t got = 0;
            // The master is non-blocking, so the loop ends when nothing is left to read. Bytes of
            // one read share a time stamp; the model lines them up back to back.
            while (!hungUp && (got = read(master_, bytes, sizeof bytes)) > 0) {
                const double readUs = NowUs();
                for (ssize_t i = 0; i < got; ++i)
                    monitor_.Receive(adapter_.ToLineUs(readUs), bytes[i]);
            }
            const double advancedUs = NowUs();
            monitor_.AdvanceTo(advancedUs);
            for (const LineByte& byte : monitor_.TakeLineOutput())
                adapter_.FromLine(byte);
            for (const LineByte& byte : adapter_.ToHost(advancedUs)) {
                if (!hungUp)
                    due.push_back(byte);
            }
        }
        if (hungUp)
            due.clear();
        const double nowUs = NowUs();
        std::string ready;
        // Due bytes alone go out: with frames ending at 1000 and 2040 us and the time at 1500, the
        // second waits.
        while (!due.empty() && due.front().us <= nowUs && ready.size() < 4096) {
            ready += static_cast<char>(due.front().byte);
            due.pop_front();
        }
        writeBlocked = false;
        if (!ready.empty()) {
            // Outside the lock, so accessors need not wait for it. If 6 of 10 bytes are taken, the
            // loop below puts back 9, 8, 7 and 6 at the front, which restores their order.
            const ssize_t written = write(master_, ready.data(), ready.size());
            const std::size_t kept = written > 0 ? static_cast<std::size_t>(written) : 0;
            // Not taken (the host does not read): sent again when it can.
            for (std::size_t i = ready.size(); i-- > kept;)
                due.push_front({nowUs, static_cast<std::uint8_t>(ready[i])});
            writeBlocked = kept < ready.size();
        }

        std::optional<double> wakeUs;
        {
            std::lock_guard lock(mutex_);
            wakeUs = monitor_.NextWakeUs();
            if (const std::optional<double> sendUs = adapter_.NextSendUs())
                wakeUs = wakeUs ? std::min(*wakeUs, *sendUs) : *sendUs;
        }
        // After a blocked write the front byte is already due and would make the timeout zero,
        // spinning the loop; POLLOUT wakes it instead.
        if (!due.empty() && !writeBlocked)
            wakeUs = wakeUs ? std::min(*wakeUs, due.front().us) : due.front().us;
        // A hung-up master polls as readable at once: look again shortly.
        double timeoutUs = hungUp ? 2000 : 200000;
        if (wakeUs)
            timeoutUs = std::min(timeoutUs, std::max(0.0, *wakeUs - NowUs()));
        pollfd fds[2] = {{wakeRead_, POLLIN, 0},
                         {master_, static_cast<short>(writeBlocked ? POLLIN | POLLOUT : POLLIN), 0}};
        // Rounded up, so the wait does not end just before the event and go round again for
        // nothing.
        const auto nanoseconds = static_cast<long long>(std::ceil(timeoutUs * 1000));
        timespec timeout{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
        // While hung up the pipe alone is watched, as the master would return at once and defeat
        // the 2 ms pause.
        ppoll(fds, hungUp ? 1 : 2, &timeout, nullptr);
    }
}

// Const to callers, yet it moves the mutable model on. Output this produces is left for Serve to
// collect.
const Kim1Monitor& Kim1Board::Current() const
{
    monitor_.AdvanceTo(NowUs());
    return monitor_;
}

// One lock covers the whole copy, so the bytes belong to a single moment. From $FFFE a count of 4
// reads $FFFE, $FFFF, $0000 and $0001.
std::vector<std::uint8_t> Kim1Board::Memory(std::uint16_t from, std::size_t count) const
{
    std::lock_guard lock(mutex_);
    const Kim1Monitor& monitor = Current();
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = monitor.Peek(static_cast<std::uint16_t>(from + i));
    return bytes;
}

void Kim1Board::SetMemory(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        monitor_.Poke(static_cast<std::uint16_t>(address + i), bytes[i]);
}

std::size_t Kim1Board::ReceivedCount() const
{
    std::lock_guard lock(mutex_);
    return Current().ReceivedCount();
}

std::size_t Kim1Board::MisreadCount() const
{
    std::lock_guard lock(mutex_);
    return Current().MisreadCount();
}

std::size_t Kim1Board::TakenByProgramCount() const
{
    std::lock_guard lock(mutex_);
    return Current().TakenByProgramCount();
}

std::size_t Kim1Board::LostWhilePrintingCount() const
{
    std::lock_guard lock(mutex_);
    const Kim1Monitor& monitor = Current();
    // The misread list holds character indexes, which LostWhilePrinting takes, so this count
    // cannot exceed MisreadCount.
    return static_cast<std::size_t>(std::count_if(monitor.MisreadCharacters().begin(), monitor.MisreadCharacters().end(),
                                                  [&](std::size_t character) { return monitor.LostWhilePrinting(character); }));
}

std::size_t Kim1Board::ErrCount() const
{
    std::lock_guard lock(mutex_);
    return Current().ErrCount();
}

std::optional<std::uint16_t> Kim1Board::StartedAt() const
{
    std::lock_guard lock(mutex_);
    return Current().StartedAt();
}

std::string Kim1Board::PrintedText() const
{
    std::lock_guard lock(mutex_);
    // Copied under the lock, because the thread may add to the printed bytes once it is released.
    std::string text;
    for (const LineByte& byte : Current().Printed())
        text += static_cast<char>(byte.byte);
    return text;
}

}  // namespace zelto::test
