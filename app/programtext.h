#pragma once

#include <string>

namespace zelto {

// Where zelto's text before the window goes: the help and the version to
// standard output, a usage error to standard error.
enum class ProgramTextKind { Information, Error };

// Writes zelto's help, version or usage error where the user sees it; false
// when it could not be written. On Windows zelto is a window program with no
// console of its own: the text goes to a standard stream the program was
// given (redirected to a file or a pipe), else to the console of the program
// that started it, else into a message box.
bool ShowProgramText(const std::string& text, ProgramTextKind kind);

}  // namespace zelto
