#include "fastloader.h"

#include "kim1monitordialect.h"
#include "linkoutcome.h"
#include "loader/fastloadercode.h"

#include <algorithm>
#include <cmath>

namespace zelto::link {

namespace {

// The loader's ops: bit 7 a write.
constexpr std::uint8_t OpWrite = 'W' | 0x80;
constexpr std::uint8_t OpRead = 'R';
// The loader's header: op, the length negated, the address high and low,
// and their CRC.
constexpr std::size_t HeaderBytes = 6;
constexpr std::size_t LongestBlock = 256;
// Any cell answers a read: the monitor's ROM is there on every board.
constexpr std::uint16_t PingAddress = 0x1C00;
// The loader skips a bad header's rest until the line has been idle this
// long (8 times 256 looks of 11 cycles), and gives up a write whose bytes
// stop coming as long.
constexpr Micros LoaderIdle{22600};
// Bit times from the end of the loader's answer until it surely listens.
constexpr int LoaderTurn = 3;

}  // namespace

std::uint16_t LoaderCrc(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::optional<std::vector<std::uint8_t>> LoaderFor(int baud)
{
    // The loader's bit: 82 cycles and 22 a count, at 1 MHz. Its count is one
    // byte and one more loop is always made.
    constexpr double FixedCycles = 82;
    constexpr double CountCycles = 22;
    if (baud <= 0)
        return std::nullopt;
    const long count = std::lround((1e6 / baud - FixedCycles) / CountCycles);
    if (count < 0 || count > 254 || baud < 300)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(loadercode::Loader.begin(), loadercode::Loader.end());
    bytes[loadercode::LoaderBitCount - loadercode::LoaderAddress] = static_cast<std::uint8_t>(count);
    return bytes;
}

std::vector<std::uint8_t> ReceiveCharacters(SerialLine& line, std::size_t count, Micros first, Micros each,
                                            const std::function<bool()>& stopRequested)
{
    std::vector<std::uint8_t> bytes;
    Micros deadline = line.Now() + first;
    while (bytes.size() < count) {
        if (stopRequested && stopRequested())
            throw LinkCancelled("The transfer was cancelled");
        const std::optional<std::uint8_t> byte = line.Read(deadline);
        if (!byte)
            break;
        bytes.push_back(*byte);
        deadline = std::max(deadline, line.Now() + each);
    }
    return bytes;
}

bool FastLoader::CrcMatches(const std::uint8_t* bytes, std::size_t count, const std::uint8_t* answer)
{
    const std::uint16_t crc = LoaderCrc(LoaderCrcStart, bytes, count);
    return answer[0] == (crc >> 8) && answer[1] == (crc & 0xFF);
}

FastLoader::FastLoader(SerialLine& line, const LinkTiming& timing, Micros echoDelay,
                       std::function<bool()> stopRequested)
    : line_(line), timing_(timing), echoDelay_(echoDelay), stopRequested_(std::move(stopRequested))
{
}

std::optional<std::vector<std::uint8_t>> FastLoader::Answer(std::size_t count)
{
    // The echoes take the host's own frames, and the answer the adapter's
    // delay once. The loader works between its characters: each of them is
    // given its own bound, so that a long answer does not outgrow one for
    // the whole.
    const Micros character = LongFrameBits * timing_.bit;
    const Micros first = static_cast<Micros::rep>(echoesDue_ + 2) * character + echoDelay_ + CharacterMargin;
    const std::size_t due = echoesDue_ + count;
    std::vector<std::uint8_t> bytes =
        ReceiveCharacters(line_, due, first, 2 * character + echoDelay_ + CharacterMargin, stopRequested_);
    if (bytes.size() < due)
        return std::nullopt;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(echoesDue_));
    echoesDue_ = 0;
    return bytes;
}

void FastLoader::AwaitIdle()
{
    // What the line still brings is no answer to the next header.
    while (line_.Read(line_.Now() + LoaderIdle + echoDelay_)) {
    }
    echoesDue_ = 0;
}

bool FastLoader::Hello()
{
    // The loader starts by waiting for an idle line.
    line_.WaitUntil(line_.Now() + LoaderIdle + CharacterMargin);
    return Ping();
}

void FastLoader::SendHeader(std::uint8_t op, std::uint16_t address, std::size_t count, const std::uint8_t* data)
{
    const auto negated = static_cast<std::uint8_t>(LongestBlock - count);
    std::vector<std::uint8_t> bytes = {op, negated, static_cast<std::uint8_t>(address >> 8),
                                       static_cast<std::uint8_t>(address & 0xFF)};
    const std::uint16_t crc = LoaderCrc(LoaderCrcStart, bytes.data(), bytes.size());
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    static_assert(HeaderBytes == 6);
    if (data)
        bytes.insert(bytes.end(), data, data + count);
    Send(bytes);
}

void FastLoader::Send(const std::vector<std::uint8_t>& bytes)
{
    // The loader listens again only after its last answer's stop bit and
    // the work that follows; a start edge it catches late is read late, and
    // its bit is a rounded count of the monitor's delay (3% long at 4800),
    // so its last samples have no lateness to spare.
    line_.WaitUntil(line_.Now() + LoaderTurn * timing_.bit);
    // Back to back: the loader is ready for each next character within the
    // frame of the one before.
    for (const std::uint8_t byte : bytes)
        line_.Write(byte);
    echoesDue_ += bytes.size();
}

bool FastLoader::Write(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t done = 0; done < bytes.size(); done += LongestBlock) {
        if (!WriteBlock(static_cast<std::uint16_t>(address + done), bytes.data() + done,
                        std::min(LongestBlock, bytes.size() - done)))
            return false;
    }
    return true;
}

bool FastLoader::WriteBlock(std::uint16_t address, const std::uint8_t* bytes, std::size_t count)
{
    SendHeader(OpWrite, address, count, bytes);
    const std::optional<std::vector<std::uint8_t>> answer = Answer(2);
    if (!answer) {
        AwaitIdle();
        return false;
    }
    return CrcMatches(bytes, count, answer->data());
}

std::optional<std::vector<std::uint8_t>> FastLoader::Read(std::uint16_t address, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const std::optional<std::vector<std::uint8_t>> block =
            ReadBlock(static_cast<std::uint16_t>(address + bytes.size()), std::min(LongestBlock, count - bytes.size()));
        if (!block)
            return std::nullopt;
        bytes.insert(bytes.end(), block->begin(), block->end());
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> FastLoader::ReadBlock(std::uint16_t address, std::size_t count)
{
    SendHeader(OpRead, address, count);
    std::optional<std::vector<std::uint8_t>> answer = Answer(count + 2);
    if (!answer) {
        AwaitIdle();
        return std::nullopt;
    }
    if (!CrcMatches(answer->data(), count, answer->data() + count))
        return std::nullopt;
    answer->resize(count);
    return answer;
}

bool FastLoader::Ping()
{
    return ReadBlock(PingAddress, 1).has_value();
}

void FastLoader::Leave()
{
    Send({DelKey});
    // The echo of the DEL; the monitor's prompt is the caller's.
    Answer(0);
}

}  // namespace zelto::link
