#pragma once

// A recording of any length made on the fly, record after record, at the
// board's own speed and at twice and three times it, handed on in the
// writer's chunks: nothing holds more than a chunk of it.

#include "formats/cassette/cassettereader.h"
#include "formats/cassette/cassettewriter.h"

#include <cstdint>
#include <vector>

namespace zelto::bench {

// Feeds a reader and counts the good records it finds.
class ReaderSink : public tape::CassetteSampleSink {
public:
    explicit ReaderSink(tape::CassetteReader& reader) : reader_(reader) {}

    void Write(const float* samples, std::size_t count) override
    {
        reader_.Feed(samples, count);
        Count();
    }

    void Count()
    {
        for (const auto& record : reader_.TakeRecords())
            good += record.checksumGood && !record.problem ? 1 : 0;
    }

    std::size_t good = 0;

private:
    tape::CassetteReader& reader_;
};

// Writes records of 256 bytes into sink until they last at least seconds;
// returns how many it wrote.
inline std::size_t WriteRecording(tape::CassetteSampleSink& sink, double seconds,
                                  int rate = tape::CassetteDefaultSampleRate)
{
    struct Counting : tape::CassetteSampleSink {
        explicit Counting(tape::CassetteSampleSink& to) : inner(to) {}
        void Write(const float* samples, std::size_t count) override
        {
            inner.Write(samples, count);
            written += count;
        }
        tape::CassetteSampleSink& inner;
        std::size_t written = 0;
    } counting(sink);
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 73 + 5);
    std::size_t records = 0;
    while (static_cast<double>(counting.written) < seconds * rate) {
        const int speed = static_cast<int>(records % 3) + 1;
        tape::WriteCassette(bytes.data(), bytes.size(), static_cast<std::uint16_t>(0x0200 + 0x100 * (records % 16)),
                            {static_cast<std::uint8_t>(records % 254 + 1), speed, rate}, counting);
        ++records;
    }
    return records;
}

}  // namespace zelto::bench
