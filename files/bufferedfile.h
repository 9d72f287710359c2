#pragma once

#include "files/nativefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// Files handled a byte at a time through a buffer, so that the converters
// make one system call per buffer, not per byte. Either side may as well
// be bytes in memory: the same converters then work without a file.
namespace zelto {

inline constexpr std::size_t FileBufferSize = 64 * 1024;

// The buffers hold char8_t, which unlike unsigned char may not alias other
// objects: the compiler can then keep the cursors in registers in the
// converters' per-byte loops.
using BufferByte = char8_t;

class InputByteFile {
public:
    InputByteFile() = default;
    InputByteFile(const InputByteFile&) = delete;
    InputByteFile& operator=(const InputByteFile&) = delete;
    ~InputByteFile();

    // Opens an existing file for reading only, in mode Read or
    // ReadRegularFile (nativefile.h); false when it cannot.
    bool Open(const std::string& path, FileMode mode);

    // Reads bytes instead, which must stay as they are until Close.
    void OpenBytes(std::string_view bytes);

    // Throws std::runtime_error when the system cannot tell the size.
    std::int64_t Size();

    // Whether reading stopped at a failure rather than at the end.
    bool ReadFailed() const { return file_ != nullptr && std::ferror(file_) != 0; }

    // False at the end of the file and on a read error.
    bool ReadByte(std::uint8_t& byte)
    {
        if (cursor_ == filled_ && !Refill())
            return false;
        byte = static_cast<std::uint8_t>(*cursor_++);
        return true;
    }

    // For reading in place: at least wanted bytes (at most FileBufferSize)
    // from the cursor on, unless the file ends first. Returns how many are
    // there; Next() points at them and Skip() steps over them.
    std::size_t Buffered(std::size_t wanted)
    {
        const auto count = static_cast<std::size_t>(filled_ - cursor_);
        return count >= wanted ? count : BufferMore(wanted);
    }
    const BufferByte* Next() const { return cursor_; }
    void Skip(std::size_t count) { cursor_ += count; }

    // Throws std::runtime_error when the system reports a failure.
    void Close();

private:
    void StartBuffer();
    bool Refill();
    std::size_t BufferMore(std::size_t wanted);
    // Up to count bytes from the file or the memory into at; 0 at the end.
    std::size_t ReadInto(BufferByte* at, std::size_t count);

    std::FILE* file_ = nullptr;
    std::string_view memory_;
    std::string path_;
    std::unique_ptr<BufferByte[]> buffer_;
    const BufferByte* cursor_ = nullptr;
    const BufferByte* filled_ = nullptr;
};

// A regular file is written as a new file beside it, which takes its name
// only once Close has written everything: until then, and whenever
// writing fails, the old file stays as it was (or there is none). An
// output that is no regular file (a device, a FIFO) is written in place,
// and so is a file whose folder takes no new file (OverwritesInPlace).
class OutputByteFile {
public:
    OutputByteFile() = default;
    OutputByteFile(const OutputByteFile&) = delete;
    OutputByteFile& operator=(const OutputByteFile&) = delete;
    // Abandons without writing out what is still buffered: only a failure
    // on the way gets here without Close or Abandon.
    ~OutputByteFile();

    // Opens the file for its new content; on failure false and the
    // system's error number in errorNumber.
    bool Create(const std::string& path, int& errorNumber);

    // Appends to bytes instead, which must live until Close or Abandon.
    void CreateInMemory(std::string& bytes);

    // Whether Create opened an existing file to write over it where it
    // stands (nativefile.h): a failure then leaves it part written.
    bool OverwritesInPlace() const { return file_.overwritesInPlace; }

    // False once a write has failed; the failure may show only here, when
    // a full buffer is written out.
    bool WriteByte(std::uint8_t byte)
    {
        if (cursor_ == end_ && !Flush())
            return false;
        *cursor_++ = static_cast<BufferByte>(byte);
        return true;
    }

    // The same for a run of bytes (a record of a tape), with one check.
    bool WriteBytes(const char* bytes, std::size_t count)
    {
        if (static_cast<std::size_t>(end_ - cursor_) < count)
            return WriteBytesSlowly(bytes, count);
        std::memcpy(cursor_, bytes, count);
        cursor_ += count;
        return true;
    }

    // For writing in place: room for count bytes (at most FileBufferSize)
    // that belong to the file only once Commit takes them, so that a
    // record can be built where it goes and dropped if it turns out
    // wrong. nullptr once a write has failed.
    char* Room(std::size_t count)
    {
        if (static_cast<std::size_t>(end_ - cursor_) < count && !Flush())
            return nullptr;
        return reinterpret_cast<char*>(cursor_);
    }
    void Commit(std::size_t count) { cursor_ += count; }

    // Writes out what is buffered; false when the system refuses any of it.
    bool Flush();

    // Writes out what is still buffered, closes the file and puts it in
    // the output's place. False when any write has failed, now or before,
    // or the new file could not take the place; throws std::runtime_error
    // when closing fails. The old file is left as it was unless all went
    // through.
    bool Close();

    // Writes out what is still buffered, so that a failure to do so is
    // still known, and closes the file, leaving the old one as it was (an
    // output written in place keeps what it got). False when any write
    // has failed; throws std::runtime_error when closing fails.
    bool Abandon();

private:
    void StartBuffer();
    bool WriteBytesSlowly(const char* bytes, std::size_t count);
    bool Finish(bool keep);

    NativeOutput file_;
    std::string* memory_ = nullptr;
    std::string path_;
    std::unique_ptr<BufferByte[]> buffer_;
    BufferByte* cursor_ = nullptr;
    BufferByte* end_ = nullptr;
    bool failed_ = false;
};

}  // namespace zelto
