#pragma once

#include "formats/cassette/cassetterecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelto::tape {

// Mono float samples in [-1, 1], in chunks.
class CassetteSampleSink {
public:
    virtual ~CassetteSampleSink() = default;
    virtual void Write(const float* samples, std::size_t count) = 0;
};

struct CassetteWriteOptions {
    std::uint8_t id = CassetteDefaultId;
    int speed = 1;  // 1, 2 or 3
    int sampleRate = CassetteDefaultSampleRate;
};

// The characters of one record, from the first sync character to the last EOT.
std::vector<std::uint8_t> CassetteRecordCharacters(const std::uint8_t* bytes, std::size_t count,
                                                   std::uint16_t address, std::uint8_t id);

// Writes one whole record (leader, sync, '*', ID, address, data, '/', checksum, EOT, trailer
// silence) for count bytes at address, streaming to sink. Throws std::invalid_argument for a
// speed other than 1..3, an ID the board cannot use (00 and FF), a sample rate out of
// 8000..96000, or bytes that run past the end of the board's memory.
void WriteCassette(const std::uint8_t* bytes, std::size_t count, std::uint16_t address,
                   const CassetteWriteOptions& options, CassetteSampleSink& sink);

}  // namespace zelto::tape
