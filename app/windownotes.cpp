#include "windownotes.h"

#include "convert/decimaladdressnote.h"
#include "convert/programnote.h"
#include "formats/hextext.h"
#include "formats/memoryimage.h"

namespace zelto {

namespace {

constexpr const char* ProgramName = "zelto";

}  // namespace

std::optional<std::string> StartAddressNote(const std::string& text, std::int32_t address)
{
    return DecimalAddressNote(ProgramName, text, address);
}

std::optional<std::string> GoOutsideLoadNote(std::uint16_t go, const MemoryImage& loaded)
{
    for (const MemoryBlock& block : loaded.Blocks()) {
        if (static_cast<std::uint16_t>(go - block.address) < block.bytes.size())
            return std::nullopt;
    }
    return ProgramNote(ProgramName, "Go $" + Hex4Text(go) + " lies outside " + RangesText(loaded) +
                                        ", the memory just loaded");
}

}  // namespace zelto
