#include "fasttransfer.h"

#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"
#include "linkoutcome.h"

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

// Progress counts the records of a tape of the same memory, as the
// monitor's path does: done of a block's bytes make this many of them.
int RecordsOf(std::size_t done, std::size_t blockBytes)
{
    const auto record = static_cast<std::size_t>(BytesPerRecord);
    return static_cast<int>(done == blockBytes ? (blockBytes + record - 1) / record : done / record);
}

}  // namespace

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

MemoryImage LoadThroughFastLoader(LoaderVisit& visit, const MemoryImage& image, LinkObserver& observer)
{
    MemoryImage left;
    int total = 0;
    for (const MemoryBlock& block : image.Blocks())
        total += RecordsOf(block.bytes.size(), block.bytes.size());
    int blocksDone = 0;
    bool answering = true;
    observer.Progress(0, total);
    for (const MemoryBlock& block : image.Blocks()) {
        for (std::size_t offset = 0; offset < block.bytes.size(); offset += Piece) {
            const auto address = static_cast<std::uint16_t>(block.address + offset);
            if (observer.CancelRequested())
                throw LinkCancelled("The load was cancelled at $" + Hex4Text(address));
            const std::size_t count = std::min(Piece, block.bytes.size() - offset);
            const std::vector<std::uint8_t> piece(block.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                                  block.bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
            bool confirmed = answering && visit.Loader().Write(address, piece);
            if (!confirmed && answering) {
                observer.Log("The board did not confirm " + AddressRangeText(address, count) + ", sending it again");
                confirmed = visit.Loader().Write(address, piece);
                if (!confirmed && !visit.Loader().Ping()) {
                    answering = false;
                    observer.Log("The fast loader stopped answering");
                }
            }
            if (!confirmed)
                left.Add(address, piece.data(), piece.size(), block.origin);
            observer.Progress(blocksDone + RecordsOf(offset + count, block.bytes.size()), total);
        }
        blocksDone += RecordsOf(block.bytes.size(), block.bytes.size());
    }
    return left;
}

MemoryImage ReadThroughFastLoader(LoaderVisit& visit, const std::vector<CellRange>& ranges,
                                  std::vector<CellRange>& left, LinkObserver& observer)
{
    MemoryImage image;
    std::string text;
    for (const CellRange& range : ranges) {
        text += text.empty() ? "" : ", ";
        text += AddressRangeText(range.first, range.count);
    }
    observer.Log("Reading " + text + " through the fast loader");
    int total = 0;
    for (const CellRange& range : ranges)
        total += RecordsOf(range.count, range.count);
    int rangesDone = 0;
    bool answering = true;
    observer.Progress(0, total);
    for (const CellRange& range : ranges) {
        for (std::size_t offset = 0; offset < range.count; offset += Piece) {
            const auto address = static_cast<std::uint16_t>(range.first + offset);
            if (observer.CancelRequested())
                throw LinkCancelled("The receive was cancelled at $" + Hex4Text(address));
            const std::size_t count = std::min(Piece, range.count - offset);
            std::optional<std::vector<std::uint8_t>> bytes;
            if (answering && !(bytes = visit.Loader().Read(address, count))) {
                observer.Log(AddressRangeText(address, count) + " did not come whole from the board, reading it again");
                bytes = visit.Loader().Read(address, count);
                if (!bytes && !visit.Loader().Ping()) {
                    answering = false;
                    observer.Log("The fast loader stopped answering");
                }
            }
            if (!bytes) {
                left.push_back({address, count});
            } else {
                // The cells the visit took: what they held before it.
                for (std::size_t i = 0; i < count; ++i) {
                    if (const std::optional<std::uint8_t> held = visit.Held(static_cast<std::uint16_t>(address + i)))
                        (*bytes)[i] = *held;
                }
                if (std::optional<std::string> refusal = image.Add(address, bytes->data(), count, "the board"))
                    throw LinkFailure(*refusal);
            }
            observer.Progress(rangesDone + RecordsOf(offset + count, range.count), total);
        }
        rangesDone += RecordsOf(range.count, range.count);
    }
    return image;
}

std::string SecondsText(Micros time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1e6);
    return text;
}

}  // namespace zelto::link
