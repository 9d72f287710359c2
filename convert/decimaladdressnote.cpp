/*
 * Spots an accepted address that was typed in decimal with a leading zero and words a note giving
 * its hex reading. It looks only at the form of the text and takes the value from address, which
 * the caller has already parsed.
 */
#include "convert/decimaladdressnote.h"

#include "convert/programnote.h"
#include "formats/hextext.h"

#include <algorithm>

namespace zelto {

std::optional<std::string> DecimalAddressNote(const std::string& program, const std::string& text,
                                              std::int32_t address)
{
    const std::size_t first = text.find_first_not_of(" \t+");
    if (first == std::string::npos)
        return std::nullopt;
    const std::string digits = text.substr(first);
    const bool decimalWithLeadingZero =
        digits.size() > 1 && digits[0] == '0' &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!decimalWithLeadingZero)
        return std::nullopt;
    // The digits of 0300 give 0, 3, 48 and then 768, which differs from the address 300, so a note
    // follows.
    std::int32_t hexReading = 0;
    for (const char digit : digits) {
        hexReading = hexReading * 16 + (digit - '0');
        // No hint towards an address that would be refused.
        if (hexReading > 0xFFFF)
            return std::nullopt;
    }
    // Both readings agree for a text such as 07, which needs no note.
    if (hexReading == address)
        return std::nullopt;
    return ProgramNote(program, digits + " is decimal, $" + Hex4Text(address) + "; write $" + digits + " for hex");
}

}  // namespace zelto
