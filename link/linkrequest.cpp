/*
 * Checks the numbers of a send or receive request and returns the first problem as text, addresses
 * before the baud rate.
 */
#include "linkrequest.h"

namespace zelto::link {

namespace {

bool IsAddress(std::int32_t address)
{
    // The address is held in 32 bits, so -1 or 0x10000 can arrive and is refused here.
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
    // Equal ends pass, as both are inclusive: $0200-$0200 is one byte.
    if (!IsAddress(request.from) || !IsAddress(request.to) || request.from > request.to)
        return std::string("the range to receive must run up from its start within $0000-$FFFF");
    return BaudProblem(request.baud);
}

}  // namespace zelto::link
