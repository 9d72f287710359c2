#include "nativefile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelto {

namespace {

std::filesystem::path NativePath(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// Why the file at status may not be opened in mode, as an error number; 0
// when it may. Decided from the name alone, without opening anything: just
// opening a device can have effects of its own.
int RefusalOf(const std::filesystem::file_status& status, FileMode mode)
{
    namespace fs = std::filesystem;
    // Some systems open a directory for reading; it holds no bytes to convert.
    if (fs::is_directory(status))
        return EISDIR;
    if (mode == FileMode::Write)
        return 0;
    // A device is no file to convert from, and one like /dev/zero never
    // ends; writing to one (/dev/null) stays possible.
    if (fs::is_character_file(status) || fs::is_block_file(status))
        return ENODEV;
    // A FIFO would block the open until a writer comes, and has no size.
    if (mode == FileMode::ReadRegularFile && fs::exists(status) && !fs::is_regular_file(status))
        return ENODEV;
    return 0;
}

#ifndef _WIN32
// Opens without waiting for a writer, should a FIFO have taken the name's
// place since its status was read, and checks what was opened.
std::FILE* OpenRegularFileForReading(const char* path, int& errorNumber)
{
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        errorNumber = errno;
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        errorNumber = ENODEV;
        ::close(descriptor);
        return nullptr;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* file = flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1
                          ? nullptr
                          : ::fdopen(descriptor, "rb");
    if (file == nullptr) {
        errorNumber = errno;
        ::close(descriptor);
    }
    return file;
}
#endif

}  // namespace

std::FILE* OpenNativeFile(const std::string& path, FileMode mode, int& errorNumber)
{
    const std::filesystem::path native = NativePath(path);
    std::error_code ignored;
    errorNumber = RefusalOf(std::filesystem::status(native, ignored), mode);
    if (errorNumber != 0)
        return nullptr;
#ifdef _WIN32
    std::FILE* file = nullptr;
    errorNumber = _wfopen_s(&file, native.c_str(), mode == FileMode::Write ? L"wb" : L"rb");
    if (file == nullptr)
        return nullptr;
#else
    errno = 0;
    std::FILE* file = mode == FileMode::ReadRegularFile ? OpenRegularFileForReading(native.c_str(), errorNumber)
                                                        : std::fopen(native.c_str(), mode == FileMode::Write ? "wb" : "rb");
    if (file == nullptr) {
        if (errorNumber == 0)
            errorNumber = errno;
        return nullptr;
    }
#endif
    // The caller buffers; a second buffer in the C library would only copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

bool IsSameFile(const std::string& path, const std::string& otherPath)
{
    std::error_code missing;
    return std::filesystem::equivalent(NativePath(path), NativePath(otherPath), missing);
}

bool NativeFileSize(std::FILE* file, std::int64_t& size)
{
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return false;
    size = _ftelli64(file);
    return size >= 0 && _fseeki64(file, 0, SEEK_SET) == 0;
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return false;
    size = ftello(file);
    return size >= 0 && fseeko(file, 0, SEEK_SET) == 0;
#endif
}

}  // namespace zelto
