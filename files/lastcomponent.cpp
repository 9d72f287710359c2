/*
 * Finds a path's last component and extension by searching the text backwards, without asking the
 * file system.
 */
#include "files/lastcomponent.h"

namespace zelto {

LastComponent SplitLastComponent(const std::string& path)
{
    LastComponent last;
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos)
        last.start = separator + 1;
    const std::size_t dot = path.rfind('.');
    // In "a.b/c" the dot at 1 lies before start 4, so it belongs to a folder.
    if (dot != std::string::npos && dot >= last.start)
        last.extensionDot = dot;
    return last;
}

}  // namespace zelto
