#include "windownotes.h"

#include "decimaladdressnote.h"
#include "papertapeformat.h"
#include "programnote.h"
#include "tapeimage.h"

namespace zelto {

namespace {

constexpr const char* ProgramName = "zelto";

}  // namespace

std::optional<std::string> StartAddressNote(const std::string& text, std::int32_t address)
{
    return DecimalAddressNote(ProgramName, text, address);
}

std::optional<std::string> GoOutsideLoadNote(std::uint16_t go, std::uint16_t start, std::size_t size)
{
    if (static_cast<std::uint16_t>(go - start) < size)
        return std::nullopt;
    return ProgramNote(ProgramName, "Go $" + Hex4Text(go) + " lies outside " + link::RangeText(start, size) +
                                        ", the memory just loaded");
}

}  // namespace zelto
