#pragma once

#include "formats/memoryimage.h"
#include "linkobserver.h"
#include "loadervisit.h"
#include "straystores.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

// The cells each block of image takes.
std::vector<CellRange> BlockRanges(const MemoryImage& image);

// Why a send or a receive of wanted at baud goes through the monitor alone
// ("the monitor's loader alone was asked for", or what keeps the fast
// loader out), or nothing when the fast loader takes it. verify: the
// monitor's path would read the load back, which the fast loader's CRC
// makes needless; reading: a receive, whose ranges may hold the loader's
// cells (its stay keeps what they held).
std::optional<std::string> MonitorOnlyReason(bool monitorOnly, const std::vector<CellRange>& wanted, int baud,
                                             bool verify, bool reading);

// The image's blocks through the fast loader, a piece of up to 256 bytes
// at a time, each confirmed by the board's CRC over its memory and sent
// again once when it is not; returns what the board did not confirm, for
// the monitor's loader. A loader that stops answering leaves the rest.
MemoryImage LoadThroughFastLoader(LoaderVisit& visit, const MemoryImage& image, LinkObserver& observer);

// About how long reading ranges through the fast loader takes at baud,
// once it is in, to the monitor's prompt.
Micros ExpectedFastReadTime(const std::vector<CellRange>& ranges, int baud);

// The board's memory in ranges through the fast loader, each piece
// checked by its CRC and asked for again once; the loader's own cells as
// they were before it came. Returns the image, and in left the ranges it
// could not read, for the monitor's dump. The log tells the time expected
// at baud.
MemoryImage ReadThroughFastLoader(LoaderVisit& visit, const std::vector<CellRange>& ranges, int baud,
                                  std::vector<CellRange>& left, LinkObserver& observer);

// "2.4 s": a time of the line for the log.
std::string SecondsText(Micros time);

}  // namespace zelto::link
