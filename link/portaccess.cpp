/*
 * Words the hint that follows a permission error, the join command chosen at compile time.
 */
#include "portaccess.h"

namespace zelto::link {

std::string JoinGroupHint(const std::optional<std::string>& group)
{
    if (!group)
        return {};
    // Opens with a colon because it continues the system's error text.
    const std::string hint = ": the port is for the group " + *group;
#if defined(__linux__)
    return hint + "; join it with sudo usermod -aG " + *group + " $USER, then log in again";
#elif defined(__APPLE__)
    return hint + "; join it with sudo dseditgroup -o edit -a $USER -t user " + *group + ", then log in again";
#else
    return hint + "; join it, then log in again";
#endif
}

}  // namespace zelto::link
