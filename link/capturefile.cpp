/*
 * Gathers text in memory and appends it to a file when flushed, and reads a whole text file into a
 * string. Closing flushes first, and opening closes the earlier file.
 */
#include "capturefile.h"

#include "files/bufferedfile.h"
#include "files/filemessages.h"
#include "files/nativefile.h"

#include <stdexcept>

namespace zelto::link {

CaptureFile::~CaptureFile()
{
    Close();
}

std::optional<std::string> CaptureFile::Open(const std::string& path)
{
    Close();
    int errorNumber = 0;
    file_ = OpenNativeFile(path, FileMode::Append, errorNumber);
    if (!file_)
        return OpenFailure(path);
    path_ = path;
    return std::nullopt;
}

void CaptureFile::Append(const std::string& text)
{
    // Text that comes while no file is open is dropped, so it cannot turn up in the next one.
    if (file_)
        buffer_ += text;
}

std::optional<std::string> CaptureFile::Flush()
{
    if (!file_ || buffer_.empty())
        return std::nullopt;
    const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size() &&
                         std::fflush(file_) == 0;
    // Emptied even when the write failed: part of it may be in the file already, and a retry would
    // repeat that part.
    buffer_.clear();
    if (!written)
        return WriteFailure(path_);
    return std::nullopt;
}

std::optional<std::string> CaptureFile::Close()
{
    if (!file_)
        return std::nullopt;
    std::optional<std::string> failure = Flush();
    // The file is closed even after a failed flush, whose message is the one kept.
    if (std::fclose(file_) != 0 && !failure)
        failure = WriteFailure(path_);
    file_ = nullptr;
    return failure;
}

TextFile ReadTextFile(const std::string& path)
{
    TextFile file;
    InputByteFile input;
    if (!input.Open(path, FileMode::ReadRegularFile)) {
        file.failure = OpenFailure(path);
        return file;
    }
    try {
        std::uint8_t byte = 0;
        while (input.ReadByte(byte))
            file.text += static_cast<char>(byte);
        input.Close();
    } catch (const std::runtime_error& error) {
        // A read that fails midway gives no partial text.
        file.text.clear();
        file.failure = error.what();
    }
    return file;
}

}  // namespace zelto::link
