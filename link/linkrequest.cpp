/*
 * Checks a send or receive request by its values alone and returns the first problem found as text
 * for the user, or nothing. Both overloads share the address and baud tests, and the baud rate
 * comes last, so an address or range problem is the one reported when both are wrong.
 */
#include "linkrequest.h"

#include "formats/filekinds.h"
#include "formats/hextext.h"

namespace zelto::link {

namespace {

bool IsAddress(std::int32_t address)
{
    // Addresses arrive as 32-bit numbers, so -1 or 65536 is caught here instead of wrapping into
    // range.
    return address >= 0 && address <= 0xFFFF;
}

std::optional<std::string> BaudProblem(int baud)
{
    if (baud <= 0)
        return "the baud rate must be above 0, not " + std::to_string(baud);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> RequestProblem(const SendRequest& request)
{
    if (!IsAddress(request.startAddr) || (request.goAddr && !IsAddress(*request.goAddr)))
        return std::string("the start and Go addresses must lie within $0000-$FFFF");
    if (request.charDelayMs < 0)
        return std::string("the character delay must not be negative");
    return BaudProblem(request.baud);
}

std::optional<std::string> RequestProblem(const ReceiveRequest& request)
{
    if (request.ranges.empty())
        return std::string("there is no range to receive");
    for (const BoardRange& range : request.ranges) {
        // Equal ends pass: a range from $0200 to $0200 is one cell.
        if (!IsAddress(range.from) || !IsAddress(range.to) || range.from > range.to)
            return std::string("each range to receive must run up from its start within $0000-$FFFF");
        for (const BoardRange& other : request.ranges) {
            // Both ends are inclusive, so $0200-$02FF and $02FF-$0300 overlap by one cell, while
            // $0300 as the second start would pass. Comparing places in the list, not values,
            // skips only the range itself; the same range given twice is refused.
            if (&other != &range && other.from <= range.to && range.from <= other.to)
                return "the ranges $" + Hex4Text(range.from) + "-$" + Hex4Text(range.to) + " and $" +
                       Hex4Text(other.from) + "-$" + Hex4Text(other.to) + " overlap";
        }
    }
    const KindOfFile& output = KindOfPath(request.output);
    if (request.ranges.size() > 1 && !output.holdsBlocks) {
        return request.output + " is " + output.inText + ", which holds one range, not " +
               std::to_string(request.ranges.size()) + ": write a kind that holds blocks (" + BlockKindsText() + ")";
    }
    return BaudProblem(request.baud);
}

}  // namespace zelto::link
