/*
 * Gives tests real files to work on: a temporary folder, whole-file reading and writing, a count
 * of open descriptors and, outside Windows, FIFOs and a file size limit. Paths travel as UTF-8
 * strings and become filesystem paths in FromUtf8. The FIFO helpers work on threads and hand back
 * futures, so that the code under test can hold the other end meanwhile. TempFolder and
 * FileSizeLimit undo their effect in their destructors.
 */
#include "testfiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelto::test {

namespace {

// The detour through u8string makes the path decode as UTF-8; a plain std::string would be read in
// the system's narrow encoding, which on Windows is often another one.
std::filesystem::path FromUtf8(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

TempFolder::TempFolder()
{
    // The counter keeps the folders of one process apart, the random number those of test
    // processes running side by side.
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() /
            ("zelto-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder()
{
    // With an error_code remove_all does not throw for a file it cannot delete, which in a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempFolder::Path(const std::string& name) const
{
    const std::u8string path = (root_ / FromUtf8(name)).u8string();
    return std::string(path.begin(), path.end());
}

std::vector<std::string> TempFolder::Names() const
{
    const std::u8string root = root_.u8string();
    return NamesIn(std::string(root.begin(), root.end()));
}

std::vector<std::string> NamesIn(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FromUtf8(path))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // A directory_iterator gives its entries in no set order, so without sorting a comparison with
    // a fixed list could fail by chance.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush brings out errors still hidden in the stream's buffer; the destructor would
    // swallow them. A failed open ends here too, as the stream then stays in its failed state.
    if (!out.flush())
        throw std::runtime_error("cannot write test file " + path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(FromUtf8(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read test file " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(FromUtf8(path));
}

int OpenFileCount()
{
#ifdef __linux__
    // The iterator's own descriptor is in the count, so the number serves for comparing two calls,
    // not as an exact total.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
#else
    return -1;
#endif
}

std::string CountingBytes(std::size_t length)
{
    std::string bytes(length, '\0');
    // As 7 is odd, the values repeat only after 256 bytes: 3, 10, 17 and so on to 255 at index 36,
    // then 6. Shorter strings hold just part of the 256 values.
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

#ifndef _WIN32
void MakeFifo(const std::string& path)
{
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make FIFO " + path);
}

std::future<bool> FeedFifo(const std::string& path, const std::string& bytes)
{
    return std::async(std::launch::async, [path, bytes] {
        // Without waiting, an open for writing succeeds only once a reader has the FIFO open.
        int descriptor = -1;
        // A thousand tries with 10 ms between them give the reader about ten seconds.
        for (int attempt = 0; attempt < 1000 && descriptor < 0; ++attempt) {
            descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (descriptor < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (descriptor < 0)
            return false;
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t written = 0; written < bytes.size();) {
            // A write may take only part of the bytes, so the loop goes on from what was taken. An
            // error ends it, yet the result stays true, because it speaks of the reader having
            // come.
            const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
            if (count <= 0)
                break;
            written += static_cast<std::size_t>(count);
        }
        ::close(descriptor);
        return true;
    });
}

std::future<std::optional<std::string>> DrainFifo(const std::string& path)
{
    // Opened without waiting, the FIFO would read as ended until a writer
    // comes; so the reader waits in the open, and a writer of the test's
    // own releases it when none came.
    std::future<std::optional<std::string>> draining =
        std::async(std::launch::async, [path]() -> std::optional<std::string> {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        });
    return std::async(std::launch::async, [path, draining = std::move(draining)]() mutable {
        if (draining.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
            return draining.get();
        // This brief opening lets a reader stuck in its open go on, and the close shows it the end
        // of the file. O_NONBLOCK keeps the open itself from hanging when no reader is there.
        const int release = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0)
            ::close(release);
        draining.wait();
        return std::optional<std::string>();
    });
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    oldLimit_ = limit.rlim_cur;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    // This comes before the limit is set, because by default SIGXFSZ kills the process; ignored,
    // it leaves the write to fail with an error.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(oldLimit_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The old handler returns last, once the limit is lifted, so no write meets the limit with the
    // signal active.
    std::signal(SIGXFSZ, oldHandler_);
}
#endif

}  // namespace zelto::test
