#include "fastloader.h"

#include "linkoutcome.h"

#include <algorithm>

namespace zelto::link {

namespace {

constexpr std::uint8_t Greeting = 0xA5;
// The loader's header: op, address, the length negated, their CRC.
constexpr std::size_t HeaderBytes = 7;
constexpr std::uint16_t HeaderCrcStart = 0xFFFF;
// The loader skips a bad header's rest until the line has been idle this
// long, and gives up a write whose bytes stop coming as long.
constexpr Micros LoaderIdle{45000};
// Beyond a character's time: the loader's work between two, its turn
// before it answers, and a busy host.
constexpr Micros AnswerMargin{30000};
// Bit times from the end of the loader's answer until it surely listens.
constexpr int LoaderTurn = 3;

}  // namespace

std::uint16_t LoaderCrc(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

FastLoader::FastLoader(SerialLine& line, const LinkTiming& timing, Micros echoDelay,
                       std::function<bool()> stopRequested)
    : line_(line), timing_(timing), echoDelay_(echoDelay), stopRequested_(std::move(stopRequested))
{
}

std::optional<std::vector<std::uint8_t>> FastLoader::Answer(std::size_t count)
{
    // The echoes take the host's own frames, and the answer the adapter's
    // delay once. The loader's bit is a rounded count of the monitor's
    // delay, some per cent longer than the line's, and it works between
    // its characters: each of them is given its own bound, so that a long
    // answer does not outgrow one for the whole.
    const Micros character = LongFrameBits * timing_.bit;
    Micros deadline = line_.Now() + static_cast<Micros::rep>(echoesDue_ + 2) * character + echoDelay_ + AnswerMargin;
    while (echoesDue_ > 0) {
        if (stopRequested_ && stopRequested_())
            throw LinkCancelled("The transfer was cancelled");
        if (!line_.Read(deadline))
            return std::nullopt;
        --echoesDue_;
    }
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const std::optional<std::uint8_t> byte = line_.Read(deadline);
        if (!byte)
            return std::nullopt;
        bytes.push_back(*byte);
        deadline = std::max(deadline, line_.Now() + 2 * character + echoDelay_ + AnswerMargin);
    }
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
    const std::optional<std::vector<std::uint8_t>> hello = Answer(1);
    return hello && hello->front() == Greeting;
}

void FastLoader::SendHeader(char op, std::uint16_t address, std::size_t count, const std::vector<std::uint8_t>& data)
{
    const auto negated = static_cast<std::uint16_t>(0x10000 - count);
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(address & 0xFF),
                                       static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(negated & 0xFF),
                                       static_cast<std::uint8_t>(negated >> 8)};
    const std::uint16_t crc = LoaderCrc(HeaderCrcStart, bytes.data(), bytes.size());
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The loader listens again only after its last answer's second stop
    // bit and the work that follows; a start edge it catches late is read
    // late, and its bit is a rounded count of the monitor's delay (4%
    // long at 4800), so its last samples have no lateness to spare.
    line_.WaitUntil(line_.Now() + LoaderTurn * timing_.bit);
    // Back to back: the loader is ready for each next character within the
    // frame of the one before.
    for (const std::uint8_t byte : bytes)
        line_.Write(byte);
    echoesDue_ += bytes.size();
    static_assert(HeaderBytes == 7);
}

bool FastLoader::Write(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    SendHeader('W', address, bytes.size(), bytes);
    const std::optional<std::vector<std::uint8_t>> answer = Answer(2);
    if (!answer) {
        AwaitIdle();
        return false;
    }
    const std::uint16_t crc = LoaderCrc(0, bytes.data(), bytes.size());
    return (*answer)[0] == (crc >> 8) && (*answer)[1] == (crc & 0xFF);
}

std::optional<std::vector<std::uint8_t>> FastLoader::Read(std::uint16_t address, std::size_t count)
{
    SendHeader('R', address, count);
    std::optional<std::vector<std::uint8_t>> answer = Answer(count + 2);
    if (!answer) {
        AwaitIdle();
        return std::nullopt;
    }
    const std::uint16_t crc = LoaderCrc(0, answer->data(), count);
    if ((*answer)[count] != (crc >> 8) || (*answer)[count + 1] != (crc & 0xFF))
        return std::nullopt;
    answer->resize(count);
    return answer;
}

bool FastLoader::Ping()
{
    SendHeader('P', 0, 1);
    return Hello();
}

void FastLoader::Leave()
{
    SendHeader('X', 0, 1);
    // The echo of the header; the monitor's prompt is the caller's.
    Answer(0);
}

}  // namespace zelto::link
