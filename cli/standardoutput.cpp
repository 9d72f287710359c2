#include "standardoutput.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelto {

#ifdef _WIN32

// Windows has no name for the standard output that a file can be opened by.
bool IsStandardOutput(const std::string&)
{
    return false;
}

#else

bool IsStandardOutput(const std::string& path)
{
    // The same file, whatever the name: the same device and inode.
    struct stat named {};
    struct stat output {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 && named.st_dev == output.st_dev &&
           named.st_ino == output.st_ino;
}

#endif

}  // namespace zelto
