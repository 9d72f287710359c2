/*
 * Converts between a CassetteImage and the bytes of a MAME cassette file. Encoding and decoding
 * share one layout: magic at offset 0, address at 4, count at 6, ID at 8, data from 9. A change to
 * one side needs the same change to the other.
 */
#include "formats/cassette/kimcontainer.h"

#include <algorithm>
#include <stdexcept>

namespace zelto::tape {

namespace {

constexpr char Magic[4] = {'K', 'I', 'M', '1'};

// Low byte first: the bytes 00 02 give 0x0200.
std::uint16_t Word(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

std::vector<std::uint8_t> EncodeKimContainer(const CassetteImage& image)
{
    const std::size_t count = image.bytes.size();
    // Without this limit the count would lose its upper bits below: 0x10000 would be stored as 0.
    if (count > MaxKimContainerBytes)
        throw std::length_error("a MAME cassette holds at most " + std::to_string(MaxKimContainerBytes) + " bytes");
    std::vector<std::uint8_t> file(std::begin(Magic), std::end(Magic));
    file.reserve(KimContainerHeaderSize + count);
    for (const std::size_t word : {std::size_t{image.address}, count}) {
        file.push_back(static_cast<std::uint8_t>(word & 0xFF));
        file.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    file.push_back(image.id);
    file.insert(file.end(), image.bytes.begin(), image.bytes.end());
    return file;
}

std::optional<std::string> DecodeKimContainer(const std::uint8_t* data, std::size_t size, const std::string& name,
                                              CassetteImage& image)
{
    // The size is tested first, so that the comparison does not read past a short file.
    if (size < sizeof Magic || !std::equal(std::begin(Magic), std::end(Magic), data))
        return name + " is no MAME cassette: it does not begin with KIM1";
    if (size < KimContainerHeaderSize)
        return "MAME cassette " + name + " ends within its header";
    const std::size_t count = Word(data + 6);
    // Cannot wrap below zero, since shorter files were turned away above.
    const std::size_t held = size - KimContainerHeaderSize;
    // Extra bytes are refused as well as missing ones: a count of 3 needs a file of exactly 12
    // bytes.
    if (held != count) {
        return "MAME cassette " + name + " holds " + std::to_string(held) + " bytes after its header, which gives " +
               std::to_string(count);
    }
    // The image is changed only after the checks have passed, so a refusal leaves it as it was.
    image.address = Word(data + 4);
    image.id = data[8];
    image.bytes.assign(data + KimContainerHeaderSize, data + size);
    return std::nullopt;
}

}  // namespace zelto::tape
