/*
 * Supplies the program's name to the shared decimal address check, which decides whether the
 * window logs a note.
 */
#include "windownotes.h"

#include "convert/decimaladdressnote.h"
#include "convert/programnote.h"

namespace zelto {

namespace {

constexpr const char* ProgramName = "zelto";

}  // namespace

std::optional<std::string> StartAddressNote(const std::string& text, std::int32_t address)
{
    return DecimalAddressNote(ProgramName, text, address);
}

}  // namespace zelto
