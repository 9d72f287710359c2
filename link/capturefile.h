#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace zelto::link {

// A file that what a terminal shows is appended to: buffered, written out
// by Flush, and every failure told.
class CaptureFile {
public:
    CaptureFile() = default;
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    // Writes out what is buffered; a failure then goes unreported, so call
    // Close first.
    ~CaptureFile();

    // Opens path to append to, creating it if need be: the message when it
    // cannot.
    std::optional<std::string> Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

    void Append(const std::string& text);
    // The message when the file would not take what was buffered.
    std::optional<std::string> Flush();
    // Flushes and closes; the message when that failed.
    std::optional<std::string> Close();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string buffer_;
};

// The whole of a text file to type, or the message why it cannot be read.
struct TextFile {
    std::string text;
    std::optional<std::string> failure;
};
TextFile ReadTextFile(const std::string& path);

}  // namespace zelto::link
