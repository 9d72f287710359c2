#include "nativefile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zelto {

namespace {

std::filesystem::path NativePath(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

std::FILE* OpenNativeFile(const std::string& path, FileMode mode, int& errorNumber)
{
    const std::filesystem::path native = NativePath(path);
    // Some systems open a directory for reading; it holds no bytes to convert.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(native, ignored);
    if (std::filesystem::is_directory(status)) {
        errorNumber = EISDIR;
        return nullptr;
    }
    // A device is no file to convert from, and one like /dev/zero never
    // ends; writing to one (/dev/null) stays possible.
    if (mode == FileMode::Read &&
        (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status))) {
        errorNumber = ENODEV;
        return nullptr;
    }
#ifdef _WIN32
    std::FILE* file = nullptr;
    errorNumber = _wfopen_s(&file, native.c_str(), mode == FileMode::Read ? L"rb" : L"wb");
    if (file == nullptr)
        return nullptr;
#else
    errno = 0;
    std::FILE* file = std::fopen(native.c_str(), mode == FileMode::Read ? "rb" : "wb");
    if (file == nullptr) {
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
