#pragma once

#include "linkrequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::link {

// What an address for the board looks like, for messages and hints.
inline constexpr const char* BoardAddressForm = "a hexadecimal address from 0000 to FFFF (0200, $0200 or 0x0200)";
// The message for an address that is not one.
std::string BoardAddressRequest();

// An address as the KIM-1 monitor shows and takes it: hexadecimal, one to
// four digits, bare or after $ or 0x, spaces around allowed. Nothing for any
// other text, an empty one too.
std::optional<std::uint16_t> ParseBoardAddress(std::string_view text);

// A range of memory as the terminals ask for it: two addresses apart by
// spaces, the first not above the second, both included; nothing for any
// other text.
std::optional<BoardRange> ParseBoardRange(std::string_view text);
// The range the terminals propose, and the message for a range that is none.
inline constexpr const char* ProposedBoardRange = "0200 02FF";
std::string BoardRangeRequest();

}  // namespace zelto::link
