/*
 * Turns typed text into board addresses and ranges, and words the requests for input that does not
 * parse. The range parser passes each word to the address parser, so both take the same address
 * forms.
 */
#include "boardaddress.h"

#include "formats/papertape/papertapeformat.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace zelto::link {

std::string BoardAddressRequest()
{
    return std::string("Please type ") + BoardAddressForm;
}

std::string BoardRangeRequest()
{
    return std::string("Please type two addresses, the first not above the second, each ") + BoardAddressForm;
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
    // A lone $ or 0x leaves nothing and is refused. Four digits at most keep the value within 16
    // bits.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    std::uint16_t address = 0;
    for (const char c : text) {
        // Typed addresses may have lower-case digits; a tape's may not.
        const auto digit = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!CheckHex(digit))
            return std::nullopt;
        // For 2FF the value goes 2, then 2 * 16 + 15 = 47, then 47 * 16 + 15 = 767.
        address = static_cast<std::uint16_t>(address * 16 + ConvertFromHex(digit));
    }
    return address;
}

std::optional<BoardRange> ParseBoardRange(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        // With no space left, find gives npos and min makes it the text's end. Repeated spaces
        // give end == at, so no empty word is kept.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (words.size() != 2)
        return std::nullopt;
    const std::optional<std::uint16_t> from = ParseBoardAddress(words[0]);
    const std::optional<std::uint16_t> to = ParseBoardAddress(words[1]);
    if (!from || !to || *from > *to)
        return std::nullopt;
    return BoardRange{*from, *to};
}

}  // namespace zelto::link
