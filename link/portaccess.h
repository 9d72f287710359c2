#pragma once

#include <optional>
#include <string>

namespace zelto::link {

// The group whose members may read and write the device at path, as the
// system names it (dialout for a serial port on Debian); nothing where the
// system has no such groups or its group may not do both.
std::optional<std::string> PortGroup(const std::string& path);

// What to add to the system's "Permission denied" for a port of the given
// group: that group, and how a user joins it on this system. Empty when no
// group is known.
std::string JoinGroupHint(const std::optional<std::string>& group);

}  // namespace zelto::link
