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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelto::test {

namespace {

std::filesystem::path FromUtf8(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

TempFolder::TempFolder()
{
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() /
            ("zelto-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder()
{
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
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
        for (int attempt = 0; attempt < 1000 && descriptor < 0; ++attempt) {
            descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (descriptor < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (descriptor < 0)
            return false;
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
            if (count <= 0)
                break;
            written += static_cast<std::size_t>(count);
        }
        ::close(descriptor);
        return true;
    });
}
#endif

}  // namespace zelto::test
