#include "monitormemory.h"

#include "formats/hextext.h"

#include <algorithm>

namespace zelto::link {

namespace {

struct MonitorPart {
    std::uint16_t first;
    std::uint16_t last;
    const char* name;
};

// In address order. The zero page cells hold the loader's own pointer,
// input buffer and checksum, and the registers of the stopped program;
// $17E7-$17F4 its checksum, saved registers, display and the bit time it
// measured on the TTY line. After a reset its stack starts at $01FF, and a
// load goes three calls deep (GETBYT, GETCH, the bit delay), 8 bytes with
// what they save; twice that leaves room for an interrupt and a clone's
// monitor. $17F5-$17FF (the tape's addresses and the interrupt vectors)
// the loader does not touch, and programs set the vectors there.
constexpr MonitorPart Parts[] = {
    {0x00EF, 0x00FF, "the monitor's zero page cells"},
    {0x01F0, 0x01FF, "the top of the stack"},
    {0x1700, 0x177F, "the I/O"},
    {0x17E7, 0x17F4, "the monitor's cells"},
    {0x1800, 0x1FFF, "the monitor's ROM"},
};

}  // namespace

std::optional<std::string> MonitorMemoryProblem(const SendRequest& request, const TapeImage& tape)
{
    if (request.anyMemory)
        return std::nullopt;
    for (const MemoryBlock& block : tape.image.Blocks()) {
        // The range as one or two pieces below 10000.
        const std::size_t start = block.address;
        const std::size_t end = start + block.bytes.size();
        const auto overlaps = [&](const MonitorPart& part) {
            const auto within = [&](std::size_t from, std::size_t to) { return part.first < to && part.last >= from; };
            return within(start, std::min<std::size_t>(end, 0x10000)) || (end > 0x10000 && within(0, end - 0x10000));
        };
        std::string named;
        for (const MonitorPart& part : Parts) {
            if (!overlaps(part))
                continue;
            named += named.empty() ? "" : ", ";
            named += std::string(part.name) + " $" + Hex4Text(part.first) + "-$" + Hex4Text(part.last);
        }
        if (!named.empty()) {
            return "the load into " + AddressRangeText(block.address, block.bytes.size()) + " would write over " + named +
                   ", which the board needs while it loads";
        }
    }
    return std::nullopt;
}

}  // namespace zelto::link
