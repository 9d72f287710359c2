#pragma once

#include "linkobserver.h"
#include "monitorsession.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zelto::link {

// Reads the board's memory: Q for the whole records that end below FFFF,
// the cell display for the rest. The end address cells 17F7 and 17F8 that
// Q needs are noted first and put back by Restore.
class MemoryReader {
public:
    MemoryReader(MonitorSession& session, LinkObserver& observer);

    // count bytes from from on; the range must not run past FFFF. Throws
    // LinkFailure when the board's dump fails its check three times, and
    // LinkCancelled when the user asked to stop.
    std::vector<std::uint8_t> Read(std::uint16_t from, std::size_t count);
    // The bytes at from..from+count-1, running on from 0000 past FFFF.
    std::vector<std::uint8_t> ReadWrapping(std::uint16_t from, std::size_t count);
    void Restore();

private:
    void SetEndAddress(std::uint16_t end);
    void StopIfCancelled();

    MonitorSession& session_;
    LinkObserver& observer_;
    std::optional<std::vector<std::uint8_t>> foundEnd_;
};

}  // namespace zelto::link
