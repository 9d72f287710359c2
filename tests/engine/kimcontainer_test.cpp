/*
 * Checks the encoding of a cassette image into a KIM1 container and its decoding. The container is
 * a nine-byte header followed by the image's bytes: the mark KIM1, the address, the count and the
 * id. Decoding returns no value on success and a message on failure, and a refused file must leave
 * the caller's image as it was.
 */
#include "formats/cassette/kimcontainer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace zelto::tape {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

TEST(KimContainerTest, HeaderIsLittleEndianBeforeTheBytes)
{
    const std::vector<std::uint8_t> file = EncodeKimContainer({0x1234, 0x7F, {0xA9, 0x00, 0x60}});
    // The explicit length 12 is needed because the text holds zero bytes. Address 0x1234 is stored
    // as 34 12 and the count 3 as 03 00.
    EXPECT_EQ(file, Bytes(std::string("KIM1\x34\x12\x03\x00\x7F\xA9\x00\x60", 12)));
}

TEST(KimContainerTest, DecodesWhatItEncodes)
{
    std::vector<std::uint8_t> largest(MaxKimContainerBytes);
    for (std::size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<std::uint8_t>(i * 7);
    // Covers the smallest and largest address and id, no bytes at all, and as many as the
    // container takes.
    for (const CassetteImage& original : {CassetteImage{0x0200, 0x01, {0x42}}, CassetteImage{0xFFFF, 0xFF, {}},
                                         CassetteImage{0x0000, 0x00, largest}}) {
        const std::vector<std::uint8_t> file = EncodeKimContainer(original);
        // Filled beforehand with an address, id and byte that differ from each original, so a
        // field the decoder fails to set shows up, as would the old byte left in an empty image.
        CassetteImage decoded{1, 2, {3}};
        EXPECT_EQ(DecodeKimContainer(file.data(), file.size(), "p.kim", decoded), std::nullopt);
        EXPECT_EQ(decoded.address, original.address);
        EXPECT_EQ(decoded.id, original.id);
        EXPECT_EQ(decoded.bytes, original.bytes);
    }
}

TEST(KimContainerTest, RefusesMoreBytesThanTheCountHolds)
{
    EXPECT_THROW(EncodeKimContainer({0x0200, 1, std::vector<std::uint8_t>(MaxKimContainerBytes + 1)}),
                 std::length_error);
}

TEST(KimContainerTest, NamesWhatIsWrongWithAFile)
{
    // The mark is case-sensitive and is judged first, then the header's length, then the count
    // against what follows. Eight bytes are one short of a header. The count 00 01 reads as 256,
    // which would show swapped bytes.
    for (const auto& [file, message] : {
             std::tuple{std::string(), "p.kim is no MAME cassette: it does not begin with KIM1"},
             {std::string("KIM"), "p.kim is no MAME cassette: it does not begin with KIM1"},
             {std::string("kim1\x00\x02\x01\x00\x01\x42", 10), "p.kim is no MAME cassette: it does not begin with KIM1"},
             {std::string("KIM1\x00\x02\x01\x00", 8), "MAME cassette p.kim ends within its header"},
             {std::string("KIM1\x00\x02\x02\x00\x01\x42", 10),
              "MAME cassette p.kim holds 1 bytes after its header, which gives 2"},
             {std::string("KIM1\x00\x02\x01\x00\x01\x42\x43", 11),
              "MAME cassette p.kim holds 2 bytes after its header, which gives 1"},
             {std::string("KIM1\x00\x02\x00\x01\x01", 9), "MAME cassette p.kim holds 0 bytes after its header, which gives 256"},
         }) {
        const std::vector<std::uint8_t> bytes = Bytes(file);
        // These values must still be there after the refusal.
        CassetteImage image{0x1234, 5, {6}};
        EXPECT_EQ(DecodeKimContainer(bytes.data(), bytes.size(), "p.kim", image), message) << message;
        EXPECT_EQ(image.address, 0x1234) << "a refused file changes nothing";
        EXPECT_EQ(image.bytes, std::vector<std::uint8_t>{6});
    }
}

}  // namespace
}  // namespace zelto::tape
