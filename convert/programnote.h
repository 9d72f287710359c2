#pragma once

#include <string>

namespace zelto {

// A note that a program gives about what it was asked, which it carries
// out all the same: "zeltoconv: note: ...".
inline std::string ProgramNote(const std::string& program, const std::string& text)
{
    return program + ": note: " + text;
}

}  // namespace zelto
