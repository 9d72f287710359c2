#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelto {

// The board's address space: 64 KiB, addresses running on from $FFFF to
// $0000.
inline constexpr std::size_t AddressSpaceBytes = 0x10000;

// A run of bytes at one address, and where it came from ("prog.hex line
// 3") for the messages.
struct MemoryBlock {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
    std::string origin;
};

// A program as every kind of file holds it: blocks of memory in the order
// of their addresses, none overlapping another, and what the file says
// besides (where it starts, its header).
class MemoryImage {
public:
    // Places bytes at address. A piece that starts where a block ends
    // joins it. Returns why not, naming both ranges and their origins, when
    // it would overlap a block already there or would cover more than the
    // address space; then the image is as it was.
    std::optional<std::string> Add(std::uint16_t address, const std::uint8_t* bytes, std::size_t count,
                                   const std::string& origin);
    std::optional<std::string> Add(MemoryBlock block);

    const std::vector<MemoryBlock>& Blocks() const { return blocks_; }
    bool Empty() const { return blocks_.empty(); }
    // Whether a block holds the cell at address.
    bool Holds(std::uint16_t address) const;
    std::size_t ByteCount() const;

    // The first gap between two blocks, as "$0240-$17F9", when there is one.
    std::optional<std::string> FirstGap() const;
    // The blocks as one run from the first block's address, the gaps
    // filled with fill.
    std::vector<std::uint8_t> Flatten(std::uint8_t fill) const;

    // Where the file says the program starts, and the text of its header
    // record, when it has them.
    std::optional<std::uint16_t> start;
    std::optional<std::string> header;
    // The ID of the cassette record it was read from.
    std::optional<std::uint8_t> cassetteId;

private:
    std::vector<MemoryBlock> blocks_;
};

// "$0200-$023F" for count bytes at address, running on past $FFFF.
std::string AddressRangeText(std::uint16_t address, std::size_t count);

// The ranges of the image's blocks: "$0200-$023F", "$0200-$023F and
// $17FA-$17FF".
std::string RangesText(const MemoryImage& image);
// The same for ranges given as an address and a count each.
std::string RangesText(const std::vector<std::pair<std::uint16_t, std::size_t>>& ranges);

// "1 byte", "64 bytes".
std::string ByteCountText(std::size_t count);

// The log's line for a block: "Block $0200-$023F, 64 bytes".
std::string BlockText(const MemoryBlock& block);

}  // namespace zelto
