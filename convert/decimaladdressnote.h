#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

// An address such as 0300 is decimal, as the window's start address field
// and zeltoconv's --start take it, though it is often meant as hex. For an
// accepted text of that kind whose hex reading is another address, the
// program's note that shows both readings.
std::optional<std::string> DecimalAddressNote(const std::string& program, const std::string& text,
                                              std::int32_t address);

}  // namespace zelto
