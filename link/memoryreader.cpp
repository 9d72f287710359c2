#include "memoryreader.h"

#include "papertapeformat.h"
#include "keptmessage.h"
#include "tapeimage.h"

#include <algorithm>

namespace zelto::link {

namespace {

constexpr std::uint16_t EndAddressCell = 0x17F7;
// The monitor dumps in the records of a tape of its own making.
constexpr std::size_t DumpRecordBytes = BytesPerRecord;
constexpr int DumpAttempts = 3;

}  // namespace

MemoryReader::MemoryReader(MonitorSession& session, LinkObserver& observer) : session_(session), observer_(observer) {}

void MemoryReader::SetEndAddress(std::uint16_t end)
{
    if (!foundEnd_)
        foundEnd_ = session_.ReadCells(EndAddressCell, 2);
    session_.StoreCells(EndAddressCell, {static_cast<std::uint8_t>(end & 0xFF), static_cast<std::uint8_t>(end >> 8)});
}

void MemoryReader::StopIfCancelled()
{
    if (!observer_.CancelRequested())
        return;
    Restore();
    throw LinkCancelled("the read-back was cancelled");
}

void MemoryReader::Restore()
{
    if (foundEnd_)
        session_.StoreCells(EndAddressCell, *foundEnd_);
}

std::vector<std::uint8_t> MemoryReader::Read(std::uint16_t from, std::size_t count)
{
    // The open cell wraps to 0000 after FFFF and Q then runs on through all
    // of memory: a dumped record must end below FFFF.
    const std::size_t recordsBelowTop = (0xFFFFu - from) / DumpRecordBytes;
    const std::size_t records = std::min((count + DumpRecordBytes - 1) / DumpRecordBytes, recordsBelowTop);
    std::vector<std::uint8_t> bytes;
    StopIfCancelled();
    if (records > 0) {
        const std::size_t dumped = std::min(count, records * DumpRecordBytes);
        SetEndAddress(static_cast<std::uint16_t>(from + dumped));
        for (int attempt = 1; bytes.empty(); ++attempt) {
            KeptMessage reader;
            const int total = static_cast<int>(records);
            int started = 0;
            observer_.Progress(0, total);
            const std::string dump = session_.Dump(from, [&] {
                // The mark of record n + 1 (or of the end record) ends record n.
                if (started++ > 0)
                    observer_.Progress(std::min(started - 1, total), total);
            });
            const std::optional<std::vector<std::uint8_t>> image = ReadDump(dump, from, reader);
            if (image && image->size() >= dumped) {
                bytes.assign(image->begin(), image->begin() + static_cast<std::ptrdiff_t>(dumped));
            } else if (attempt == DumpAttempts) {
                throw LinkFailure("the board's dump from $" + Hex4Text(from) + " failed its check three times: " +
                                  reader.message.value_or("too few bytes"));
            } else {
                observer_.Log("The dump from $" + Hex4Text(from) + " failed its check (" + reader.message.value_or("too few bytes") +
                              "), reading it again");
            }
        }
    }
    if (bytes.size() < count) {
        StopIfCancelled();
        const std::vector<std::uint8_t> cells =
            session_.ReadCells(static_cast<std::uint16_t>(from + bytes.size()), count - bytes.size());
        bytes.insert(bytes.end(), cells.begin(), cells.end());
    }
    // The end address cells as they were before Q needed them.
    for (std::size_t i = 0; foundEnd_ && i < foundEnd_->size(); ++i) {
        const std::size_t offset = static_cast<std::uint16_t>(EndAddressCell + i - from);
        if (offset < count)
            bytes[offset] = (*foundEnd_)[i];
    }
    return bytes;
}

std::vector<std::uint8_t> MemoryReader::ReadWrapping(std::uint16_t from, std::size_t count)
{
    const std::size_t belowTop = std::min<std::size_t>(count, 0x10000u - from);
    std::vector<std::uint8_t> bytes = Read(from, belowTop);
    if (belowTop < count) {
        const std::vector<std::uint8_t> rest = Read(0x0000, count - belowTop);
        bytes.insert(bytes.end(), rest.begin(), rest.end());
    }
    return bytes;
}

}  // namespace zelto::link
