#pragma once

#include <optional>
#include <string>

namespace zelto {

// The window reads an input on its own thread: a FIFO would keep it
// waiting for a writer, a device may never end. Why the input at path
// cannot be taken, in the message a binary image that is no regular file
// gets from the conversion; nothing for a regular file or a name that no
// file has (Convert then says it is missing).
std::optional<std::string> InputRefusal(const std::string& path);

}  // namespace zelto
