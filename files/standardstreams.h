#pragma once

#include <string>

namespace zelto {

// Opens the null device on each of standard input, output and error that
// the program was started without. Else the first files the program opens
// would take their places, and what it prints would land in them. Every
// program calls this first.
void EnsureStandardStreamsOpen();

// Whether standard error is a terminal (a console), where a progress line
// that redraws itself can be shown.
bool StandardErrorIsTerminal();

// Whether the UTF-8 path leads to the file that the process's standard
// output is (/dev/stdout, /dev/fd/1, or the file's own name): whatever the
// program prints there would land in the middle of what it writes to path.
bool IsStandardOutput(const std::string& path);

}  // namespace zelto
