#pragma once

#include "linktiming.h"
#include "serialline.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zelto::link {

// The CRC the fast loader checks its dialogue with: CRC-16/CCITT
// (x^16 + x^12 + x^5 + 1, bits from the top, no final inversion), on from
// crc; each block's starts from LoaderCrcStart.
inline constexpr std::uint16_t LoaderCrcStart = 0xFFFF;
std::uint16_t LoaderCrc(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count);

// Beyond a character's time on the line: the board's work between two, its
// turn before it answers, and a busy host.
inline constexpr Micros CharacterMargin{30000};

// Up to count characters from line, the first by first from now, each
// next by each from the one before: those that came by their bounds.
// Throws LinkCancelled when stopRequested says so.
std::vector<std::uint8_t> ReceiveCharacters(SerialLine& line, std::size_t count, Micros first, Micros each,
                                            const std::function<bool()>& stopRequested);

// The loader's machine code with its bit time set for baud, or nothing
// where its delay cannot make that bit (below 300 baud, above 9600).
std::optional<std::vector<std::uint8_t>> LoaderFor(int baud);

// The host's side of the fast loader's dialogue (link/loader/fastloader.asm)
// once the monitor has started it with G: binary blocks of up to 256 bytes,
// each checked by the board's CRC over what its memory holds. Half duplex:
// the hardware echoes what the host sends, so the host reads its own
// characters back before the board's answer and sends nothing while the
// board answers. Every wait has a bound and asks stopRequested. Its
// answers come back to back in 8N1: the line's frames must have no parity
// bit.
class FastLoader {
public:
    // echoDelay: what the port adds to an echo (a USB adapter's latency).
    FastLoader(SerialLine& line, const LinkTiming& timing, Micros echoDelay, std::function<bool()> stopRequested);

    // Waits after G until the loader listens, and asks whether it is
    // there.
    bool Hello();
    // Stores bytes from address on; true when the board's CRC over its
    // memory matched the bytes.
    bool Write(std::uint16_t address, const std::vector<std::uint8_t>& bytes);
    // count bytes from address on, or nothing when the CRC did not match
    // or the board did not answer.
    std::optional<std::vector<std::uint8_t>> Read(std::uint16_t address, std::size_t count);
    // Back to the monitor's prompt (the caller waits for it).
    void Leave();
    // Whether the loader is still there: it answers a read.
    bool Ping();

private:
    bool WriteBlock(std::uint16_t address, const std::uint8_t* bytes, std::size_t count);
    std::optional<std::vector<std::uint8_t>> ReadBlock(std::uint16_t address, std::size_t count);
    // Sends bytes once the loader listens.
    void Send(const std::vector<std::uint8_t>& bytes);
    void SendHeader(std::uint8_t op, std::uint16_t address, std::size_t count, const std::uint8_t* data = nullptr);
    // Whether the two bytes from answer on are the CRC of count bytes.
    static bool CrcMatches(const std::uint8_t* bytes, std::size_t count, const std::uint8_t* answer);
    // The answer's bytes after the echo of what was sent; nothing when they
    // did not all come by their bound.
    std::optional<std::vector<std::uint8_t>> Answer(std::size_t count);
    // Silence on the line until the loader has given up what it was taking.
    void AwaitIdle();

    SerialLine& line_;
    LinkTiming timing_;
    Micros echoDelay_;
    std::function<bool()> stopRequested_;
    // Characters sent whose echo has not been read.
    std::size_t echoesDue_ = 0;
};

}  // namespace zelto::link
