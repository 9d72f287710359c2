#include "files/standardstreams.h"

#include <cstdio>

#include "files/windowsapi.h"

#ifdef _WIN32
#include <filesystem>
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelto {

#ifdef _WIN32

// Windows hands out no descriptor 0 to 2 for a file that a program opens:
// nothing can take the streams' places.
void EnsureStandardStreamsOpen() {}

namespace {

// The volume and index that tell one file from another, from an open handle.
bool IdentityOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION& identity)
{
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handle, &identity) != 0;
}

}  // namespace

bool StandardErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

bool IsStandardOutput(const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION output{};
    if (!IdentityOf(GetStdHandle(STD_OUTPUT_HANDLE), output))
        return false;
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    // Opened for no access at all, only to be told which file it is.
    HANDLE file = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION named{};
    const bool known = IdentityOf(file, named);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return known && named.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
           named.nFileIndexHigh == output.nFileIndexHigh && named.nFileIndexLow == output.nFileIndexLow;
}

#else

void EnsureStandardStreamsOpen()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one, as the ones below are open.
        const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != -1 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) != 0;
}

bool IsStandardOutput(const std::string& path)
{
    struct stat output {};
    struct stat named {};
    // stat follows /dev/stdout to the pipe, terminal or file behind it.
    return ::fstat(STDOUT_FILENO, &output) == 0 && ::stat(path.c_str(), &named) == 0 &&
           output.st_dev == named.st_dev && output.st_ino == named.st_ino;
}

#endif

}  // namespace zelto
