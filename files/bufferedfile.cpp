/*
 * Reads and writes through a buffer of FileBufferSize bytes, with a file or bytes in memory behind
 * it. On input, the bytes from cursor_ to filled_ are read but not yet used, and Refill or
 * BufferMore fetches more. Output gathers up to cursor_ until Flush passes it on. Close and
 * Abandon both end in Finish, which keeps or drops the output.
 */
#include "files/bufferedfile.h"

#include "files/nativefile.h"

#include <algorithm>
#include <stdexcept>

namespace zelto {

namespace {

// Closes file, if open; false when the system reports a failure.
bool CloseFile(std::FILE*& file)
{
    std::FILE* closing = file;
    // Cleared before fclose, because the stream is gone even when fclose fails and a destructor
    // must not close it again.
    file = nullptr;
    return closing == nullptr || std::fclose(closing) == 0;
}

[[noreturn]] void ThrowCloseFailure(const std::string& path)
{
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
    StartBuffer();
    return true;
}

void InputByteFile::OpenBytes(std::string_view bytes)
{
    // Only a view is kept, so the bytes must outlive the reading.
    memory_ = bytes;
    StartBuffer();
}

void InputByteFile::StartBuffer()
{
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<BufferByte[]>(FileBufferSize);
    // Equal pointers mean an empty buffer, so the first read has to fetch.
    cursor_ = filled_ = buffer_.get();
}

std::int64_t InputByteFile::Size()
{
    if (file_ == nullptr)
        return static_cast<std::int64_t>(memory_.size());
    std::int64_t size = 0;
    if (!NativeFileSize(file_, size))
        throw std::runtime_error("Error reading the size of file " + path_);
    return size;
}

std::size_t InputByteFile::ReadInto(BufferByte* at, std::size_t count)
{
    if (file_ != nullptr)
        return std::fread(at, 1, count, file_);
    count = std::min(count, memory_.size());
    if (count == 0)
        return 0;
    std::memcpy(at, memory_.data(), count);
    memory_.remove_prefix(count);
    return count;
}

// Overwrites the buffer from its start, so it must be called only when no unread bytes are left;
// BufferMore is the one that keeps them.
bool InputByteFile::Refill()
{
    const std::size_t count = ReadInto(buffer_.get(), FileBufferSize);
    cursor_ = buffer_.get();
    filled_ = cursor_ + count;
    return count > 0;
}

// Moves the unread bytes to the front and reads behind them until wanted is met or the input ends.
// With 100 bytes unread and 300 wanted, reading starts at offset 100 and asks for all the room
// left, so the result can exceed 300, or fall short at the end of the input.
std::size_t InputByteFile::BufferMore(std::size_t wanted)
{
    BufferByte* start = buffer_.get();
    auto count = static_cast<std::size_t>(filled_ - cursor_);
    std::memmove(start, cursor_, count);
    cursor_ = start;
    wanted = std::min(wanted, FileBufferSize);
    while (count < wanted) {
        const std::size_t read = ReadInto(start + count, FileBufferSize - count);
        if (read == 0)
            break;
        count += read;
    }
    filled_ = start + count;
    return count;
}

void InputByteFile::Close()
{
    memory_ = {};
    if (!CloseFile(file_))
        ThrowCloseFailure(path_);
}

OutputByteFile::~OutputByteFile()
{
    // A file is still open here only when neither Close nor Abandon ran, as when an exception
    // passes through; the unfinished output is then removed.
    if (file_.file != nullptr) {
        std::fclose(file_.file);
        RemoveNativeOutput(file_);
    }
}

bool OutputByteFile::Create(const std::string& path, int& errorNumber)
{
    if (!CreateNativeOutput(path, file_, errorNumber))
        return false;
    path_ = path;
    StartBuffer();
    return true;
}

void OutputByteFile::CreateInMemory(std::string& bytes)
{
    // The caller's string must live until Close or Abandon; the bytes go behind what it already
    // holds.
    memory_ = &bytes;
    StartBuffer();
}

void OutputByteFile::StartBuffer()
{
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<BufferByte[]>(FileBufferSize);
    cursor_ = buffer_.get();
    end_ = cursor_ + FileBufferSize;
    failed_ = false;
}

bool OutputByteFile::Flush()
{
    // A failure sticks until StartBuffer runs for a new output, so Finish still learns of an
    // earlier one.
    if (failed_)
        return false;
    const auto pending = static_cast<std::size_t>(cursor_ - buffer_.get());
    if (memory_ != nullptr)
        memory_->append(reinterpret_cast<const char*>(buffer_.get()), pending);
    else
        failed_ = std::fwrite(buffer_.get(), 1, pending, file_.file) != pending || std::fflush(file_.file) != 0;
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
    return Finish(true);
}

bool OutputByteFile::Abandon()
{
    return Finish(false);
}

bool OutputByteFile::Finish(bool keep)
{
    // For memory, keep makes no difference: the string receives the buffered bytes after Abandon
    // too.
    if (memory_ != nullptr) {
        const bool written = Flush();
        memory_ = nullptr;
        return written;
    }
    if (file_.file == nullptr)
        return true;
    // An abandoned output is flushed as well, so that a write error still comes out in the result.
    bool written = Flush();
    NativeOutput closed = file_;
    // Emptied first, so that the destructor finds nothing to close or remove when
    // ThrowCloseFailure throws.
    file_ = {};
    if (!CloseFile(closed.file)) {
        RemoveNativeOutput(closed);
        ThrowCloseFailure(path_);
    }
    // An empty temporary name means there is nothing to rename, so a fully written output counts
    // as in place.
    const bool replaced = keep && written && (closed.temporary.empty() || ReplaceWithNativeOutput(closed));
    if (!replaced)
        RemoveNativeOutput(closed);
    // Dropping the output on request is no failure: Abandon returns true if the bytes were
    // written, and RunConversion then shows the body's message.
    return written && (replaced || !keep);
}

}  // namespace zelto
