/*
 * Keeps a program's bytes as blocks sorted by address, and words the address ranges for messages.
 * Pieces come in through Add, which checks size and overlap before it changes anything, then
 * extends, inserts or joins blocks. The queries rely on what that leaves: no empty block, no
 * overlap, and no block ending where the next begins. Only the last block can run past $FFFF.
 */
#include "formats/memoryimage.h"

#include "formats/hextext.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace zelto {

namespace {

// The cells a block covers, as one or two ranges of [first, end) on the
// line of addresses: a block that runs past $FFFF goes on at $0000.
struct Span {
    std::uint32_t first;
    std::uint32_t end;
};

struct Spans {
    std::array<Span, 2> span;
    std::size_t count;
};

Spans SpansOf(std::uint16_t address, std::size_t count)
{
    // 32 bits keep the carry: 32 bytes at $FFF0 end at $10010, which splits into $FFF0-$FFFF and
    // $0000-$000F. An end of exactly $10000 stays one range.
    const std::uint32_t end = address + static_cast<std::uint32_t>(count);
    constexpr auto top = static_cast<std::uint32_t>(AddressSpaceBytes);
    if (end <= top)
        return {{{{address, end}, {0, 0}}}, 1};
    return {{{{address, top}, {0, end - top}}}, 2};
}

bool Overlap(std::uint16_t a, std::size_t aCount, std::uint16_t b, std::size_t bCount)
{
    const Spans x = SpansOf(a, aCount);
    const Spans y = SpansOf(b, bCount);
    for (std::size_t i = 0; i < x.count; ++i) {
        for (std::size_t j = 0; j < y.count; ++j) {
            // Ends are exclusive, so ranges that only touch pass: $0200-$023F does not overlap a
            // piece at $0240.
            if (x.span[i].first < y.span[j].end && y.span[j].first < x.span[i].end)
                return true;
        }
    }
    return false;
}

std::string FromText(const std::string& origin)
{
    return origin.empty() ? std::string() : " from " + origin;
}

}  // namespace

std::string AddressRangeText(std::uint16_t address, std::size_t count)
{
    // Appended piece by piece: GCC 12 at -O3 warns wrongly of overlaps in a
    // chain of + here.
    std::string text = "$";
    text += Hex4Text(address);
    text += "-$";
    // The range names its last cell, so count must be at least 1. The mask wraps it: 32 bytes at
    // $FFF0 give $FFF0-$000F.
    text += Hex4Text(static_cast<std::int32_t>((address + count - 1) & 0xFFFF));
    return text;
}

std::string RangesText(const MemoryImage& image)
{
    std::vector<std::pair<std::uint16_t, std::size_t>> ranges;
    for (const MemoryBlock& block : image.Blocks())
        ranges.emplace_back(block.address, block.bytes.size());
    return RangesText(ranges);
}

std::string RangesText(const std::vector<std::pair<std::uint16_t, std::size_t>>& ranges)
{
    std::string text;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0)
            text += i + 1 == ranges.size() ? " and " : ", ";
        text += AddressRangeText(ranges[i].first, ranges[i].second);
    }
    return text;
}

std::string ByteCountText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string BlockText(const MemoryBlock& block)
{
    const std::size_t count = block.bytes.size();
    return "Block " + AddressRangeText(block.address, count) + ", " + ByteCountText(count);
}

std::optional<std::string> MemoryImage::Add(std::uint16_t address, const std::uint8_t* bytes, std::size_t count,
                                            const std::string& origin)
{
    if (count == 0)
        return std::nullopt;
    // Exactly 64 KiB passes. The limit must come before Overlap, whose two ranges describe at most
    // one turn round the address space.
    if (count > AddressSpaceBytes) {
        return "the block at $" + Hex4Text(address) + FromText(origin) + " is " + std::to_string(count) +
               " bytes, more than the board's 64 KiB of memory";
    }
    // The blocks are in order and apart, so only the neighbours of the
    // place can overlap, and the first and the last where a block runs past
    // $FFFF.
    const auto after = std::lower_bound(blocks_.begin(), blocks_.end(), address,
                                        [](const MemoryBlock& block, std::uint16_t at) { return block.address < at; });
    // Places with no block of their own repeat another or hold end(), which the loop skips.
    std::array<std::vector<MemoryBlock>::const_iterator, 4> near{after, after, blocks_.begin(), blocks_.end()};
    if (after != blocks_.begin())
        near[1] = std::prev(after);
    if (!blocks_.empty())
        near[3] = std::prev(blocks_.end());
    for (const auto block : near) {
        if (block != blocks_.end() && Overlap(address, count, block->address, block->bytes.size())) {
            return AddressRangeText(address, count) + FromText(origin) + " overlaps " +
                   AddressRangeText(block->address, block->bytes.size()) + FromText(block->origin);
        }
    }
    // Most pieces continue the block before them (a reader's next record);
    // one may also reach the block after it, which then joins it.
    auto at = blocks_.begin() + (after - blocks_.cbegin());
    // The sum is not cut to 16 bits: a block ending at $FFFF gives $10000 and never matches a
    // piece at $0000, which gets its own block. An extended block keeps its first origin, so later
    // messages name that one.
    if (at != blocks_.begin() && std::prev(at)->address + std::prev(at)->bytes.size() == address) {
        at = std::prev(at);
        at->bytes.insert(at->bytes.end(), bytes, bytes + count);
    } else {
        at = blocks_.insert(at, MemoryBlock{address, {bytes, bytes + count}, origin});
    }
    const auto next = std::next(at);
    if (next != blocks_.end() && at->address + at->bytes.size() == next->address) {
        at->bytes.insert(at->bytes.end(), next->bytes.begin(), next->bytes.end());
        blocks_.erase(next);
    }
    return std::nullopt;
}

std::optional<std::string> MemoryImage::Add(MemoryBlock block)
{
    return Add(block.address, block.bytes.data(), block.bytes.size(), block.origin);
}

bool MemoryImage::Holds(std::uint16_t address) const
{
    for (const MemoryBlock& block : blocks_) {
        // The 16-bit difference is the offset into the block, across $FFFF too: $0005 lies $15
        // into a block at $FFF0, so 22 bytes or more hold it.
        if (static_cast<std::uint16_t>(address - block.address) < block.bytes.size())
            return true;
    }
    return false;
}

std::size_t MemoryImage::ByteCount() const
{
    std::size_t count = 0;
    for (const MemoryBlock& block : blocks_)
        count += block.bytes.size();
    return count;
}

std::optional<std::string> MemoryImage::FirstGap() const
{
    if (blocks_.size() < 2)
        return std::nullopt;
    const MemoryBlock& before = blocks_[0];
    // Blocks that touch were joined, so the gap has at least one cell: 64 bytes at $0200 and a
    // block at $0300 give $0240-$02FF.
    const std::uint32_t gapStart = before.address + static_cast<std::uint32_t>(before.bytes.size());
    return AddressRangeText(static_cast<std::uint16_t>(gapStart), blocks_[1].address - gapStart);
}

std::vector<std::uint8_t> MemoryImage::Flatten(std::uint8_t fill) const
{
    std::vector<std::uint8_t> run;
    if (blocks_.empty())
        return run;
    const std::uint32_t first = blocks_.front().address;
    for (const MemoryBlock& block : blocks_) {
        // Order without overlap means this only ever lengthens the run: after 64 bytes at $0200, a
        // block at $0300 first pads it to 256. A last block past $FFFF simply runs on.
        run.resize(block.address - first, fill);
        run.insert(run.end(), block.bytes.begin(), block.bytes.end());
    }
    return run;
}

}  // namespace zelto
