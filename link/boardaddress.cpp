#include "boardaddress.h"

#include "formats/papertape/papertapeformat.h"

#include <cctype>

namespace zelto::link {

std::string BoardAddressRequest()
{
    return std::string("Please type ") + BoardAddressForm;
}

std::optional<std::uint16_t> ParseBoardAddress(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.starts_with('$'))
        text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    std::uint16_t address = 0;
    for (const char c : text) {
        // Typed addresses may have lower-case digits; a tape's may not.
        const auto digit = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!CheckHex(digit))
            return std::nullopt;
        address = static_cast<std::uint16_t>(address * 16 + ConvertFromHex(digit));
    }
    return address;
}

}  // namespace zelto::link
