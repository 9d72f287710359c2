#pragma once

#include "linkobserver.h"
#include "monitorsession.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

// The message of a stop of the reading that what names: "The receive was
// cancelled".
std::string ReadingCancelledMessage(const std::string& what);

// Reads the board's memory: Q for the whole records that end below FFFF,
// about a KiB at a time, the cell display for the rest. The end address
// cells 17F7 and 17F8 that Q needs are noted first and put back by Restore,
// or, on any other way out, when the reader goes (unless the line itself
// is gone).
class MemoryReader {
public:
    // what names the reading in the message of a cancel: "The receive".
    MemoryReader(MonitorSession& session, LinkObserver& observer, std::string what);
    MemoryReader(const MemoryReader&) = delete;
    MemoryReader& operator=(const MemoryReader&) = delete;
    ~MemoryReader();

    // count bytes from from on; the range must not run past FFFF. Throws
    // LinkFailure when a part of the board's dump fails its check in all
    // its tries, and LinkCancelled when the user asked to stop.
    std::vector<std::uint8_t> Read(std::uint16_t from, std::size_t count);
    // The bytes at from..from+count-1, running on from 0000 past FFFF.
    std::vector<std::uint8_t> ReadWrapping(std::uint16_t from, std::size_t count);
    // Puts the end address cells back; throws as the dialogue does.
    void Restore();
    // What the end address cells held, for the caller to put back instead;
    // nothing when the reader did not change them.
    std::optional<std::vector<std::uint8_t>> TakeEndAddress();

private:
    // A dump of records whole records from from, of which the first bytes
    // are wanted; done of total records are read before it.
    std::vector<std::uint8_t> DumpPart(std::uint16_t from, std::size_t records, std::size_t bytes, std::size_t done,
                                       std::size_t total);
    void SetEndAddress(std::uint16_t end);
    void StopIfCancelled();

    MonitorSession& session_;
    LinkObserver& observer_;
    std::string what_;
    std::optional<std::vector<std::uint8_t>> foundEnd_;
};

}  // namespace zelto::link
