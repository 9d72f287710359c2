// The group of a port's device, for each system.
#include "portaccess.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#endif

namespace zelto::link {

std::optional<std::string> PortGroup([[maybe_unused]] const std::string& path)
{
#ifdef _WIN32
    // Windows grants a port to whoever opens it first.
    return std::nullopt;
#else
    struct stat device {};
    if (::stat(path.c_str(), &device) != 0 || (device.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return std::nullopt;
    const group* entry = ::getgrgid(device.st_gid);
    if (entry == nullptr || entry->gr_name == nullptr)
        return std::nullopt;
    return std::string(entry->gr_name);
#endif
}

}  // namespace zelto::link
