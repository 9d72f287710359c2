#pragma once

#include <filesystem>
#include <future>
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

    // The names of what the folder holds, in order: nothing else may be
    // left in it.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path root_;
};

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
#endif

}  // namespace zelto::test
