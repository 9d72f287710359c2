#pragma once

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

}  // namespace zelto::link
