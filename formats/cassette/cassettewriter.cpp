/*
 * Lays out one record as characters and plays it as tones. WriteCassette checks the options, has
 * CassetteRecordCharacters build the whole character list in memory, and hands that to WriteTones,
 * which streams the samples to the sink. CassetteRecordCharacters can also be called alone and
 * makes none of those checks itself.
 */
#include "formats/cassette/cassettewriter.h"

#include "formats/cassette/cassetteformat.h"
#include "formats/cassette/cassettetone.h"
#include "formats/hextext.h"

#include <stdexcept>
#include <string>

namespace zelto::tape {

namespace {

// A byte becomes two characters, which is where the 2 * count in the reservation comes from.
void PutHexByte(std::vector<std::uint8_t>& characters, std::uint8_t value)
{
    characters.push_back(static_cast<std::uint8_t>(zelto::detail::ByteDigits[value][0]));
    characters.push_back(static_cast<std::uint8_t>(zelto::detail::ByteDigits[value][1]));
}

// Runs before the first tone, so refused options throw while the sink has received nothing.
void CheckOptions(std::size_t count, std::uint16_t address, const CassetteWriteOptions& options)
{
    if (options.speed < cassette::MinSpeed || options.speed > cassette::MaxSpeed)
        throw std::invalid_argument("The cassette speed must be 1, 2 or 3, not " + std::to_string(options.speed) +
                                    ".");
    if (!cassette::WritableId(options.id))
        throw std::invalid_argument(cassette::UnwritableIdFailure(options.id));
    cassette::CheckSampleRate(options.sampleRate);
    // The sum is formed in std::size_t and does not wrap at 16 bits. One byte at $FFFF gives
    // 0x10000 and passes; two bytes there are refused.
    if (address + count > 0x10000)
        throw std::invalid_argument("The bytes run past the end of the board's memory at $FFFF: " +
                                    std::to_string(count) + " bytes from $" + Hex4Text(address) + ".");
}

}  // namespace

std::vector<std::uint8_t> CassetteRecordCharacters(const std::uint8_t* bytes, std::size_t count,
                                                   std::uint16_t address, std::uint8_t id)
{
    std::vector<std::uint8_t> characters;
    // The 12 are the start mark, two digits of ID, four of address, the end mark and four of
    // checksum.
    characters.reserve(cassette::SyncCount + 2 * count + 12 + cassette::EndOfTransmissionCount);
    characters.insert(characters.end(), cassette::SyncCount, cassette::SyncCharacter);
    characters.push_back(cassette::StartMark);
    PutHexByte(characters, id);
    // Low byte first: $0200 goes out as 00, then 02. The checksum below keeps the same order.
    PutHexByte(characters, static_cast<std::uint8_t>(address));
    PutHexByte(characters, static_cast<std::uint8_t>(address >> 8));
    for (std::size_t i = 0; i < count; ++i)
        PutHexByte(characters, bytes[i]);
    characters.push_back(cassette::EndMark);
    // The sum is taken from the address and the data; the ID is not passed in.
    const std::uint16_t checksum = cassette::Checksum(address, bytes, count);
    PutHexByte(characters, static_cast<std::uint8_t>(checksum));
    PutHexByte(characters, static_cast<std::uint8_t>(checksum >> 8));
    characters.insert(characters.end(), cassette::EndOfTransmissionCount, cassette::EndOfTransmission);
    return characters;
}

void WriteCassette(const std::uint8_t* bytes, std::size_t count, std::uint16_t address,
                   const CassetteWriteOptions& options, CassetteSampleSink& sink)
{
    CheckOptions(count, address, options);
    cassette::WriteTones(CassetteRecordCharacters(bytes, count, address, options.id), options.speed,
                         options.sampleRate, sink);
}

}  // namespace zelto::tape
