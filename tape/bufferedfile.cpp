/*
 * Moves bytes between C files and a buffer of FileBufferSize bytes in each object. On input the
 * unread bytes lie between cursor_ and filled_, and Refill or BufferMore brings in more; on output
 * the bytes from the buffer's start up to cursor_ wait for Flush. Open or Create has to succeed
 * before reading or writing, since it sets up both file and buffer.
 */
#include "bufferedfile.h"

#include "nativefile.h"

#include <algorithm>
#include <stdexcept>

namespace zelto {

namespace {

// Clears the caller's pointer before closing, because a stream is gone after fclose even when that
// fails; the destructor then cannot close it again. A null file is accepted and nothing happens.
void CloseOrThrow(std::FILE*& file, const std::string& path)
{
    std::FILE* closing = file;
    file = nullptr;
    if (closing != nullptr && std::fclose(closing) != 0)
        throw std::runtime_error("Error closing file " + path);
}

}  // namespace

InputByteFile::~InputByteFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool InputByteFile::Open(const std::string& path, FileMode mode)
{
    int ignored = 0;
    file_ = OpenNativeFile(path, mode, ignored);
    if (file_ == nullptr)
        return false;
    path_ = path;
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<BufferByte[]>(FileBufferSize);
    cursor_ = filled_ = buffer_.get();
    return true;
}

std::int64_t InputByteFile::Size()
{
    std::int64_t size = 0;
    if (!NativeFileSize(file_, size))
        throw std::runtime_error("Error reading the size of file " + path_);
    return size;
}

bool InputByteFile::Refill()
{
    const std::size_t count = std::fread(buffer_.get(), 1, FileBufferSize, file_);
    cursor_ = buffer_.get();
    filled_ = cursor_ + count;
    return count > 0;
}

// Moves the unread bytes to the front so that they and the new ones lie in one run. With 10 left
// and 24 wanted, fread is asked for 65526 bytes. The result can exceed wanted; it falls short only
// at the end of the file, on a read error or when wanted exceeds the buffer.
std::size_t InputByteFile::BufferMore(std::size_t wanted)
{
    BufferByte* start = buffer_.get();
    auto count = static_cast<std::size_t>(filled_ - cursor_);
    std::memmove(start, cursor_, count);
    cursor_ = start;
    wanted = std::min(wanted, FileBufferSize);
    while (count < wanted) {
        const std::size_t read = std::fread(start + count, 1, FileBufferSize - count, file_);
        if (read == 0)
            break;
        count += read;
    }
    filled_ = start + count;
    return count;
}

void InputByteFile::Close()
{
    CloseOrThrow(file_, path_);
}

OutputByteFile::~OutputByteFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool OutputByteFile::Create(const std::string& path, int& errorNumber)
{
    file_ = OpenNativeFile(path, FileMode::Write, errorNumber);
    if (file_ == nullptr)
        return false;
    path_ = path;
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<BufferByte[]>(FileBufferSize);
    cursor_ = buffer_.get();
    end_ = cursor_ + FileBufferSize;
    failed_ = false;
    return true;
}

bool OutputByteFile::Flush()
{
    // A failure lasts until the next Create, so later calls return false without touching the
    // file.
    if (failed_)
        return false;
    const auto pending = static_cast<std::size_t>(cursor_ - buffer_.get());
    failed_ = std::fwrite(buffer_.get(), 1, pending, file_) != pending || std::fflush(file_) != 0;
    cursor_ = buffer_.get();
    // No room left after a failure, so that every later write asks here.
    if (failed_)
        end_ = cursor_;
    return !failed_;
}

bool OutputByteFile::WriteBytesSlowly(const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (!WriteByte(static_cast<std::uint8_t>(bytes[i])))
            return false;
    }
    return true;
}

bool OutputByteFile::Close()
{
    const bool written = file_ == nullptr || Flush();
    CloseOrThrow(file_, path_);
    return written;
}

}  // namespace zelto
