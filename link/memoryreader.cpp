#include "memoryreader.h"

#include "formats/papertape/papertapeformat.h"
#include "retries.h"
#include "tapeimage.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace zelto::link {

namespace {

// The monitor dumps in the records of a tape of its own making.
constexpr std::size_t DumpRecordBytes = BytesPerRecord;

}  // namespace

MemoryReader::MemoryReader(MonitorSession& session, LinkObserver& observer, std::string what)
    : session_(session), observer_(observer), what_(std::move(what))
{
}

MemoryReader::~MemoryReader()
{
    // A failure or a cancel on the way: put the cells back all the same,
    // as far as the board still answers. A port that is gone takes nothing.
    if (!foundEnd_ || session_.LineGone())
        return;
    try {
        Restore();
    } catch (const std::exception&) {
        // The failure already on its way is the one to report.
    }
}

void MemoryReader::SetEndAddress(std::uint16_t end)
{
    const std::vector<std::uint8_t> cells = {static_cast<std::uint8_t>(end & 0xFF), static_cast<std::uint8_t>(end >> 8)};
    // The first time, noted and stored in one go: a wrong store shows in
    // the dump's own checks, and after that it is stored with a read-back.
    if (!foundEnd_)
        foundEnd_ = session_.ExchangeCells(DumpEndCell, cells);
    else
        session_.StoreCells(DumpEndCell, cells);
}

std::string ReadingCancelledMessage(const std::string& what)
{
    return what + " was cancelled";
}

void MemoryReader::StopIfCancelled()
{
    if (observer_.CancelRequested())
        throw LinkCancelled(ReadingCancelledMessage(what_));
}

std::optional<std::vector<std::uint8_t>> MemoryReader::TakeEndAddress()
{
    std::optional<std::vector<std::uint8_t>> cells = std::move(foundEnd_);
    foundEnd_.reset();
    return cells;
}

void MemoryReader::Restore()
{
    if (!foundEnd_)
        return;
    const std::vector<std::uint8_t> cells = *foundEnd_;
    foundEnd_.reset();
    session_.StoreCells(DumpEndCell, cells);
}

std::vector<std::uint8_t> MemoryReader::DumpPart(std::uint16_t from, std::size_t records, std::size_t bytes,
                                                 std::size_t done, std::size_t total)
{
    SetEndAddress(static_cast<std::uint16_t>(from + bytes));
    for (int attempt = 1;; ++attempt) {
        std::string failure;
        std::size_t started = 0;
        observer_.Progress(static_cast<int>(done), static_cast<int>(total));
        const std::string dump = session_.Dump(from, [&] {
            // The mark of record n + 1 (or of the end record) ends record n.
            if (started++ > 0)
                observer_.Progress(static_cast<int>(done + std::min(started - 1, records)), static_cast<int>(total));
        });
        const std::optional<std::vector<std::uint8_t>> image = ReadDump(dump, from, "the dump", failure);
        if (image && image->size() >= bytes)
            return std::vector<std::uint8_t>(image->begin(), image->begin() + static_cast<std::ptrdiff_t>(bytes));
        const std::string why = failure.empty() ? "too few bytes" : failure;
        const std::string part = AddressRangeText(from, bytes);
        if (attempt == Tries)
            throw LinkFailure("the board's dump of " + part + " failed its check " + TriesWord() + " times: " + why);
        observer_.Log("The dump of " + part + " failed its check (" + why + "), reading it again");
        SetEndAddress(static_cast<std::uint16_t>(from + bytes));
    }
}

std::vector<std::uint8_t> MemoryReader::Read(std::uint16_t from, std::size_t count)
{
    // The open cell wraps to 0000 after FFFF and Q then runs on through all
    // of memory: a dumped record must end below FFFF.
    const std::size_t recordsBelowTop = (0xFFFFu - from) / DumpRecordBytes;
    const std::size_t records = std::min((count + DumpRecordBytes - 1) / DumpRecordBytes, recordsBelowTop);
    const std::size_t dumped = std::min(count, records * DumpRecordBytes);
    std::vector<std::uint8_t> bytes;
    for (std::size_t done = 0; done < records; done += DumpPartRecords) {
        StopIfCancelled();
        const std::size_t offset = done * DumpRecordBytes;
        const std::vector<std::uint8_t> part =
            DumpPart(static_cast<std::uint16_t>(from + offset), std::min(DumpPartRecords, records - done),
                     std::min(dumped - offset, DumpPartRecords * DumpRecordBytes), done, records);
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    StopIfCancelled();
    if (bytes.size() < count) {
        const std::vector<std::uint8_t> cells =
            session_.ReadCells(static_cast<std::uint16_t>(from + bytes.size()), count - bytes.size());
        bytes.insert(bytes.end(), cells.begin(), cells.end());
    }
    // The end address cells as they were before Q needed them.
    for (std::size_t i = 0; foundEnd_ && i < foundEnd_->size(); ++i) {
        const std::size_t offset = static_cast<std::uint16_t>(DumpEndCell + i - from);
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
