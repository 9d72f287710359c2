#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

// A start address such as 0300 is decimal, as the window's field takes it,
// though it is often meant as hex. For an accepted text of that kind whose
// hex reading is another address, the note that shows both readings.
std::optional<std::string> DecimalStartNote(const std::string& text, std::int32_t address);

}  // namespace zelto
