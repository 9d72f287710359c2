#pragma once

#include <string>

namespace zelto {

// Whether the UTF-8 path names the file that standard output goes to
// (/dev/stdout, /dev/fd/1, or the file or pipe it was sent to by another
// name): what a program writes there is its data, and its log must go
// elsewhere.
bool IsStandardOutput(const std::string& path);

}  // namespace zelto
