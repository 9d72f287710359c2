#pragma once

#include <optional>
#include <string>

namespace zelto {

// The warning for a raw binary at path that is plainly the text of a kind
// that carries its addresses ("prog.bin looks like Intel HEX; name it
// prog.hex to read it so"): it is still read as the raw binary its name
// says. Nothing for any other file.
std::optional<std::string> LookAlikeNote(const std::string& path);

}  // namespace zelto
