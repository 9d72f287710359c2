#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace zelto::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The UTF-8 path of name inside the folder.
    std::string Path(const std::string& name) const;

    // What the folder holds (NamesIn).
    std::vector<std::string> Names() const;

private:
    std::filesystem::path root_;
};

// The names of what the folder at path holds, in order: a test sees that
// nothing else was left in it.
std::vector<std::string> NamesIn(const std::string& path);

void WriteFile(const std::string& path, const std::string& bytes);

// The file's bytes; throws when it cannot be read.
std::string ReadFile(const std::string& path);

bool FileExists(const std::string& path);

// How many files this process has open, where the system tells (-1 where
// it does not): a conversion must close everything it opened.
int OpenFileCount();

// Bytes that vary from one to the next and cover all 256 values.
std::string CountingBytes(std::size_t length);

#ifndef _WIN32
// A FIFO at path; throws when it cannot be made.
void MakeFifo(const std::string& path);

// Writes bytes into the FIFO at path from a thread of its own once a
// reader has opened it, and closes it. Gives up when no reader comes
// within the time a test may wait; the result tells whether one came.
std::future<bool> FeedFifo(const std::string& path, const std::string& bytes);

// Reads the FIFO at path from a thread of its own, from the first writer
// until the last closes it. When no writer comes within the time a test
// may wait, it is released and gives nothing.
std::future<std::optional<std::string>> DrainFifo(const std::string& path);

// While it lives, a file the process writes cannot grow past bytes: a
// write beyond fails (with SIGXFSZ ignored), for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    std::uint64_t oldLimit_ = 0;
    void (*oldHandler_)(int) = nullptr;
};
#endif

}  // namespace zelto::test
