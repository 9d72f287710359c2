/*
 * Adds pieces of bytes to a MemoryImage in varying order and compares what it then holds. The
 * first test is a table: a case's pieces go into a fresh image in the order listed, then the block
 * layout and the outcome of the last Add are compared. The second follows byte values, gap text,
 * flattening and counting on one small image. Add returns no value on success and the text of the
 * refusal otherwise, so both tests compare its result directly.
 */
#include "formats/memoryimage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelto {
namespace {

// A piece: its address, its length and its origin.
struct Piece {
    std::uint16_t address;
    std::size_t count;
    std::string origin;
};

// The blocks as address and length.
using Layout = std::vector<std::pair<std::uint16_t, std::size_t>>;

struct AddCase {
    const char* name;
    std::vector<Piece> pieces;
    // Expected in ascending order of address, whatever the order of the pieces; a block that runs
    // past FFFF is placed by where it begins.
    Layout blocks;
    // The refusal of the last piece, if it is refused.
    std::optional<std::string> refusal;
};

Layout LayoutOf(const MemoryImage& image)
{
    Layout layout;
    for (const MemoryBlock& block : image.Blocks())
        layout.emplace_back(block.address, block.bytes.size());
    return layout;
}

TEST(MemoryImage, PiecesJoinWhereTheyTouchAndAreRefusedWhereTheyOverlap)
{
    // The ranges in the messages include their last byte and wrap at FFFF: 9 bytes at $0200 end at
    // $0208, and 8 bytes at $FFFE end at $0005.
    const std::vector<AddCase> cases{
        {"in order", {{0x0200, 16, "a"}, {0x0210, 16, "b"}}, {{0x0200, 32}}, std::nullopt},
        {"backwards", {{0x0210, 16, "a"}, {0x0200, 16, "b"}}, {{0x0200, 32}}, std::nullopt},
        {"closing a gap", {{0x0200, 16, "a"}, {0x0220, 16, "b"}, {0x0210, 16, "c"}}, {{0x0200, 48}}, std::nullopt},
        {"apart", {{0x17FA, 6, "v"}, {0x0200, 8, "c"}}, {{0x0200, 8}, {0x17FA, 6}}, std::nullopt},
        {"running past FFFF", {{0xFFF8, 16, "a"}, {0x0100, 4, "b"}}, {{0x0100, 4}, {0xFFF8, 16}}, std::nullopt},
        {"all of memory", {{0x0000, 0x10000, "a"}}, {{0x0000, 0x10000}}, std::nullopt},
        {"overlap after", {{0x0208, 8, "x line 2"}, {0x0200, 9, "x line 1"}}, {{0x0208, 8}},
         "$0200-$0208 from x line 1 overlaps $0208-$020F from x line 2"},
        {"overlap before", {{0x0200, 9, "x line 1"}, {0x0208, 8, "x line 2"}}, {{0x0200, 9}},
         "$0208-$020F from x line 2 overlaps $0200-$0208 from x line 1"},
        {"inside", {{0x0200, 32, "a"}, {0x0210, 1, "b"}}, {{0x0200, 32}}, "$0210-$0210 from b overlaps $0200-$021F from a"},
        {"across the wrap", {{0x0004, 4, "a"}, {0xFFFE, 8, "b"}}, {{0x0004, 4}},
         "$FFFE-$0005 from b overlaps $0004-$0007 from a"},
        {"under a wrapped block", {{0xFFFE, 8, "a"}, {0x0005, 1, "b"}}, {{0xFFFE, 8}},
         "$0005-$0005 from b overlaps $FFFE-$0005 from a"},
        {"more than memory", {{0x0200, 0x10001, "big.bin"}}, {},
         "the block at $0200 from big.bin is 65537 bytes, more than the board's 64 KiB of memory"},
    };
    for (const AddCase& c : cases) {
        MemoryImage image;
        std::optional<std::string> refusal;
        for (const Piece& piece : c.pieces) {
            const std::vector<std::uint8_t> bytes(piece.count, 0x5A);
            // Overwritten by each piece, so the last one's outcome is what gets compared. A
            // refused piece must leave the earlier blocks as they were.
            refusal = image.Add(piece.address, bytes.data(), bytes.size(), piece.origin);
        }
        EXPECT_EQ(refusal, c.refusal) << c.name;
        EXPECT_EQ(LayoutOf(image), c.blocks) << c.name;
    }
}

TEST(MemoryImage, BytesStayInTheirPlacesAndTheGapsAreFilled)
{
    MemoryImage image;
    const std::vector<std::uint8_t> high{3, 4};
    const std::vector<std::uint8_t> low{1, 2};
    const std::vector<std::uint8_t> apart{9};
    // The higher piece goes in first, so the lower one has to be joined in front of it.
    ASSERT_EQ(image.Add(0x0202, high.data(), high.size(), "h"), std::nullopt);
    ASSERT_EQ(image.Add(0x0200, low.data(), low.size(), "l"), std::nullopt);
    EXPECT_EQ(image.FirstGap(), std::nullopt);
    ASSERT_EQ(image.Add(0x0206, apart.data(), apart.size(), "a"), std::nullopt);
    EXPECT_EQ(image.Blocks().front().bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(image.FirstGap(), "$0204-$0205");
    // Four bytes, two of fill for $0204-$0205 and the 9 at $0206 make seven; ByteCount leaves the
    // fill out and gives 5.
    EXPECT_EQ(image.Flatten(0xEE), (std::vector<std::uint8_t>{1, 2, 3, 4, 0xEE, 0xEE, 9}));
    EXPECT_EQ(image.ByteCount(), 5u);
    EXPECT_EQ(BlockText(image.Blocks().back()), "Block $0206-$0206, 1 byte");
}

}  // namespace
}  // namespace zelto
