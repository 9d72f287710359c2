#include "fasttransfer.h"

#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"
#include "linkoutcome.h"
#include "linktiming.h"
#include "readtime.h"

#include <algorithm>
#include <cstdio>

namespace zelto::link {

namespace {

// The fast loader's blocks.
constexpr std::size_t Piece = 256;

// Below these counts of bytes the monitor's path is the quicker one at any
// speed: putting the loader in and its cells back, about 2.3 s at 9600,
// costs as much as the monitor takes for them (a load at about 4 ms a
// byte, a load read back at 7.6 ms, a dump at 3.4 ms, against 1.1 ms a
// byte through the loader).
constexpr std::size_t PaysForLoad = 800;
constexpr std::size_t PaysForVerifiedLoad = 400;
constexpr std::size_t PaysForRead = 1000;

// What a receive through the loader costs from its first block to the
// prompt, in the line's 11-bit characters, as measured on the KIM-1 model
// from 300 to 9600 baud: a little over one a byte, a header and an answer
// a block, and the way out (the loader's cells and the bootstrap's put
// back).
constexpr double ReadCharactersPerByte = 1.05;
constexpr double ReadCharactersPerPiece = 16;
constexpr double WayOutCharacters = 420;

// Progress counts the records of a tape of the same memory, as the
// monitor's path does: done of a block's bytes make this many of them.
int RecordsOf(std::size_t done, std::size_t blockBytes)
{
    const auto record = static_cast<std::size_t>(BytesPerRecord);
    return static_cast<int>(done == blockBytes ? (blockBytes + record - 1) / record : done / record);
}

}  // namespace

std::vector<CellRange> BlockRanges(const MemoryImage& image)
{
    std::vector<CellRange> ranges;
    for (const MemoryBlock& block : image.Blocks())
        ranges.push_back({block.address, block.bytes.size()});
    return ranges;
}

std::optional<std::string> MonitorOnlyReason(bool monitorOnly, const std::vector<CellRange>& wanted, int baud,
                                             bool verify, bool reading)
{
    if (monitorOnly)
        return std::string("the monitor alone was asked for");
    std::size_t bytes = 0;
    for (const CellRange& range : wanted)
        bytes += range.count;
    const std::size_t pays = reading ? PaysForRead : verify ? PaysForVerifiedLoad : PaysForLoad;
    if (bytes < pays)
        return "for " + ByteCountText(bytes) + " it is quicker than the fast loader";
    return LoaderVisit::Obstacle(reading ? std::vector<CellRange>{} : wanted, baud);
}

namespace {

// Walks ranges a piece of up to 256 bytes at a time, telling the progress
// in the tape's records; each gets a range's index, the piece's offset in
// it and its length. what names the walk in a cancel's message.
template <typename Each>
void ForEachPiece(const std::vector<CellRange>& ranges, LinkObserver& observer, const std::string& what, Each each)
{
    int total = 0;
    for (const CellRange& range : ranges)
        total += RecordsOf(range.count, range.count);
    int rangesDone = 0;
    observer.Progress(0, total);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const CellRange& range = ranges[r];
        for (std::size_t offset = 0; offset < range.count; offset += Piece) {
            const auto address = static_cast<std::uint16_t>(range.first + offset);
            // A stop met in a wait for the loader's answer too: the user is
            // told where the walk stood.
            const LinkCancelled cancelled(what + " was cancelled at $" + Hex4Text(address));
            if (observer.CancelRequested())
                throw cancelled;
            const std::size_t count = std::min(Piece, range.count - offset);
            try {
                each(r, offset, count);
            } catch (const LinkCancelled&) {
                throw cancelled;
            }
            observer.Progress(rangesDone + RecordsOf(offset + count, range.count), total);
        }
        rangesDone += RecordsOf(range.count, range.count);
    }
}

// One piece through the loader, again once where it fails; where it fails
// twice and the loader no longer answers, answering turns false and the
// pieces after it are not tried.
template <typename Attempt>
auto TryTwice(LoaderVisit& visit, bool& answering, const std::string& again, LinkObserver& observer, Attempt attempt)
{
    decltype(attempt()) result{};
    if (!answering || (result = attempt()))
        return result;
    observer.Log(again);
    if (!(result = attempt()) && !visit.Loader().Ping()) {
        answering = false;
        observer.Log("The fast loader stopped answering");
    }
    return result;
}

}  // namespace

MemoryImage LoadThroughFastLoader(LoaderVisit& visit, const MemoryImage& image, LinkObserver& observer)
{
    MemoryImage left;
    bool answering = true;
    ForEachPiece(BlockRanges(image), observer, "The load", [&](std::size_t b, std::size_t offset, std::size_t count) {
        const MemoryBlock& block = image.Blocks()[b];
        const auto address = static_cast<std::uint16_t>(block.address + offset);
        const std::vector<std::uint8_t> piece(block.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                              block.bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
        const std::string again = "The board did not confirm " + AddressRangeText(address, count) + ", sending it again";
        if (!TryTwice(visit, answering, again, observer, [&] { return visit.Loader().Write(address, piece); }))
            left.Add(address, piece.data(), piece.size(), block.origin);
    });
    return left;
}

Micros ExpectedFastReadTime(const std::vector<CellRange>& ranges, int baud)
{
    double characters = WayOutCharacters;
    for (const CellRange& range : ranges) {
        const auto pieces = static_cast<double>((range.count + Piece - 1) / Piece);
        characters += ReadCharactersPerByte * static_cast<double>(range.count) + ReadCharactersPerPiece * pieces;
    }
    return Micros{static_cast<Micros::rep>(characters * FrameBits * 1e6 / baud)};
}

MemoryImage ReadThroughFastLoader(LoaderVisit& visit, const std::vector<CellRange>& ranges, int baud,
                                  std::vector<CellRange>& left, LinkObserver& observer)
{
    MemoryImage image;
    std::vector<std::pair<std::uint16_t, std::size_t>> listed;
    for (const CellRange& range : ranges)
        listed.emplace_back(range.first, range.count);
    observer.Log("Reading " + RangesText(listed) + " through the fast loader, " +
                 ReadTimeText(ExpectedFastReadTime(ranges, baud)) + " at " + std::to_string(baud) + " baud");
    bool answering = true;
    ForEachPiece(ranges, observer, "The receive", [&](std::size_t r, std::size_t offset, std::size_t count) {
        const auto address = static_cast<std::uint16_t>(ranges[r].first + offset);
        const std::string again = AddressRangeText(address, count) + " did not come whole from the board, reading it again";
        std::optional<std::vector<std::uint8_t>> bytes =
            TryTwice(visit, answering, again, observer, [&] { return visit.Loader().Read(address, count); });
        if (!bytes) {
            left.push_back({address, count});
            return;
        }
        // The cells the visit took: what they held before it.
        for (std::size_t i = 0; i < count; ++i) {
            if (const std::optional<std::uint8_t> held = visit.Held(static_cast<std::uint16_t>(address + i)))
                (*bytes)[i] = *held;
        }
        if (std::optional<std::string> refusal = image.Add(address, bytes->data(), count, "the board"))
            throw LinkFailure(*refusal);
    });
    return image;
}

std::string SecondsText(Micros time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1e6);
    return text;
}

}  // namespace zelto::link
