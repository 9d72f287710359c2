#include "files/nativefile.h"

#include "files/unfinishedoutputs.h"
#include "files/windowsapi.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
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

std::string Utf8Path(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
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
    if (mode == FileMode::Write || mode == FileMode::Append)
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

// As many links as the systems follow in one name before they give up.
constexpr int MaxLinksFollowed = 40;

// Tries at most this many names for a new file before giving up: another
// name is tried only when one exists already.
constexpr int MaxTemporaryNames = 100;

// Whether names in folder stand for streams that the process has open
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1) rather than for files of their
// own: what the process writes there must stay one stream.
bool IsStreamFolder(const std::filesystem::path& folder)
{
#ifdef _WIN32
    (void)folder;
    return false;
#else
    std::error_code ignored;
    const std::string real = std::filesystem::canonical(folder.empty() ? "." : folder, ignored).string();
    return real == "/dev" || real == "/dev/fd" || real.rfind("/proc/", 0) == 0;
#endif
}

// The file that path leads to through its links, or nothing (with
// errorNumber) when there are too many or one cannot be read; inPlace is
// set when a name on the way stands for an open stream.
bool FollowLinks(std::filesystem::path& path, bool& inPlace, int& errorNumber)
{
    namespace fs = std::filesystem;
    for (int followed = 0;; ++followed) {
        if (IsStreamFolder(path.parent_path())) {
            inPlace = true;
            return true;
        }
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return true;
        if (followed == MaxLinksFollowed) {
            errorNumber = ELOOP;
            return false;
        }
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            errorNumber = error.value();
            return false;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
}

// The permissions of a file that replaces none: the system's default.
constexpr int NewFilePermissions = -1;

// A name for a new file in folder, different on each call: of fixed
// length, so that it fits wherever the output's own name fits.
std::filesystem::path TemporaryName(const std::filesystem::path& folder)
{
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t seed =
        std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t value = seed + 0x9E3779B97F4A7C15u * ++counter;
    std::string name = ".zelto-";
    for (int digit = 0; digit < 16; ++digit, value >>= 4)
        name += "0123456789abcdef"[value & 0xF];
    name += ".tmp";
    return folder / name;
}

#ifdef _WIN32

// Why the existing file may not be written, as creating it in place would
// have found out: an error number, or 0 when it may. permissions gets its
// permission bits where the system keeps them.
int WriteRefusalOf(const std::filesystem::path& existing, int&)
{
    int descriptor = -1;
    const errno_t error = _wsopen_s(&descriptor, existing.c_str(), _O_WRONLY | _O_BINARY, _SH_DENYNO, 0);
    if (error != 0)
        return error;
    _close(descriptor);
    return 0;
}

// A new file at name, or -1 with errorNumber set. Windows keeps no
// permissions beyond read-only, which a file that may be replaced is not.
int CreateNewFile(const std::filesystem::path& name, int, int& errorNumber)
{
    int descriptor = -1;
    errorNumber = _wsopen_s(&descriptor, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                            _S_IREAD | _S_IWRITE);
    return errorNumber == 0 ? descriptor : -1;
}

// A stream on descriptor, or nullptr with errorNumber set and the
// descriptor closed.
std::FILE* StreamOf(int descriptor, int& errorNumber)
{
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) {
        errorNumber = errno;
        _close(descriptor);
    }
    return file;
}

#else

int WriteRefusalOf(const std::filesystem::path& existing, int& permissions)
{
    const int descriptor = ::open(existing.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0)
        permissions = static_cast<int>(status.st_mode & 0777);
    ::close(descriptor);
    return 0;
}

int CreateNewFile(const std::filesystem::path& name, int permissions, int& errorNumber)
{
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        errorNumber = errno;
        return -1;
    }
    // A new file's mode is what the process's mask leaves of 0666; a
    // replacement takes the old file's, as far as the file system keeps modes.
    if (permissions != NewFilePermissions)
        (void)::fchmod(descriptor, static_cast<mode_t>(permissions));
    return descriptor;
}

std::FILE* StreamOf(int descriptor, int& errorNumber)
{
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        errorNumber = errno;
        ::close(descriptor);
    }
    return file;
}

#endif

// Where the output named path goes: target, with its links followed, and
// whether it is written there in place; else a new file beside target
// replaces it, with permissions. False, with errorNumber, when the
// output cannot be created at all.
struct OutputPlace {
    std::filesystem::path target;
    bool inPlace = false;
    // Whether target is a regular file that may be written.
    bool writableFile = false;
    int permissions = NewFilePermissions;
};

bool FindOutputPlace(const std::string& path, OutputPlace& place, int& errorNumber)
{
    namespace fs = std::filesystem;
    errorNumber = 0;
    if (path.empty()) {
        errorNumber = ENOENT;
        return false;
    }
    place.target = NativePath(path);
    if (!FollowLinks(place.target, place.inPlace, errorNumber))
        return false;
    std::error_code ignored;
    const fs::file_status status = fs::status(place.target, ignored);
    if (fs::is_directory(status) || !place.target.has_filename()) {
        errorNumber = EISDIR;
        return false;
    }
    if (place.inPlace || !fs::exists(status))
        return true;
    if (!fs::is_regular_file(status)) {
        place.inPlace = true;
        return true;
    }
    errorNumber = WriteRefusalOf(place.target, place.permissions);
    place.writableFile = errorNumber == 0;
    return place.writableFile;
}

// Whether a new file that could not be made beside place's target, with
// errorNumber, leaves writing over the target where it stands: its folder
// refuses new files, but the file itself may be written, as a program
// that writes in place would.
bool MayOverwriteInPlace(const OutputPlace& place, int errorNumber)
{
    return place.writableFile && (errorNumber == EACCES || errorNumber == EPERM);
}

// A new file beside place's target, or -1 with errorNumber set. It is
// removed should a signal end the program before RemoveTemporary.
int CreateBeside(const OutputPlace& place, std::filesystem::path& temporary, int& errorNumber)
{
    for (int tried = 0; tried < MaxTemporaryNames; ++tried) {
        temporary = TemporaryName(place.target.parent_path());
        const StopSignalsHeld held;
        const int descriptor = CreateNewFile(temporary, place.permissions, errorNumber);
        if (descriptor >= 0)
            RememberUnfinishedOutput(temporary);
        if (descriptor >= 0 || errorNumber != EEXIST)
            return descriptor;
    }
    return -1;
}

void RemoveTemporary(const std::filesystem::path& temporary)
{
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    ForgetUnfinishedOutput(temporary);
}

}  // namespace

bool CreateNativeOutput(const std::string& path, NativeOutput& output, int& errorNumber)
{
    output = {};
    OutputPlace place;
    if (!FindOutputPlace(path, place, errorNumber))
        return false;
    if (place.inPlace) {
        output.file = OpenNativeFile(path, FileMode::Write, errorNumber);
        return output.file != nullptr;
    }
    std::filesystem::path temporary;
    const int descriptor = CreateBeside(place, temporary, errorNumber);
    if (descriptor < 0 && MayOverwriteInPlace(place, errorNumber)) {
        output.file = OpenNativeFile(path, FileMode::Write, errorNumber);
        output.overwritesInPlace = output.file != nullptr;
        return output.overwritesInPlace;
    }
    if (descriptor < 0)
        return false;
    output.file = StreamOf(descriptor, errorNumber);
    if (output.file == nullptr) {
        RemoveTemporary(temporary);
        return false;
    }
    std::setvbuf(output.file, nullptr, _IONBF, 0);
    output.temporary = Utf8Path(temporary);
    output.target = Utf8Path(place.target);
    return true;
}

int NativeOutputRefusal(const std::string& path)
{
    OutputPlace place;
    int errorNumber = 0;
    if (!FindOutputPlace(path, place, errorNumber) || place.inPlace)
        return errorNumber;
    std::filesystem::path temporary;
    const int descriptor = CreateBeside(place, temporary, errorNumber);
    if (descriptor < 0)
        return MayOverwriteInPlace(place, errorNumber) ? 0 : errorNumber;
    std::FILE* file = StreamOf(descriptor, errorNumber);
    if (file != nullptr)
        std::fclose(file);
    RemoveTemporary(temporary);
    return 0;
}

bool ReplaceWithNativeOutput(const NativeOutput& output)
{
    const std::filesystem::path temporary = NativePath(output.temporary);
    const std::filesystem::path target = NativePath(output.target);
#ifdef _WIN32
    const bool replaced = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    const bool replaced = ::rename(temporary.c_str(), target.c_str()) == 0;
#endif
    // Forgotten only once it has gone from where a signal would look.
    if (replaced)
        ForgetUnfinishedOutput(temporary);
    return replaced;
}

void RemoveNativeOutput(const NativeOutput& output)
{
    if (!output.temporary.empty())
        RemoveTemporary(NativePath(output.temporary));
}

std::FILE* OpenNativeFile(const std::string& path, FileMode mode, int& errorNumber)
{
    const std::filesystem::path native = NativePath(path);
    std::error_code ignored;
    errorNumber = RefusalOf(std::filesystem::status(native, ignored), mode);
    if (errorNumber != 0)
        return nullptr;
#ifdef _WIN32
    std::FILE* file = nullptr;
    errorNumber = _wfopen_s(&file, native.c_str(),
                            mode == FileMode::Write ? L"wb" : mode == FileMode::Append ? L"ab" : L"rb");
    if (file == nullptr)
        return nullptr;
#else
    errno = 0;
    std::FILE* file = mode == FileMode::ReadRegularFile
                          ? OpenRegularFileForReading(native.c_str(), errorNumber)
                          : std::fopen(native.c_str(), mode == FileMode::Write    ? "wb"
                                                       : mode == FileMode::Append ? "ab"
                                                                                  : "rb");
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
