#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The notes the window puts into its log about what it was asked and
// carries out all the same.
namespace zelto {

// The start address field's text taken as address: the note for a
// decimal number with a leading zero, which is often meant as hex.
std::optional<std::string> StartAddressNote(const std::string& text, std::int32_t address);

}  // namespace zelto
