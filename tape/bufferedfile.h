#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Files handled a byte at a time through a buffer, so that the converters
// make one system call per buffer, not per byte.
namespace zelto {

inline constexpr std::size_t FileBufferSize = 64 * 1024;

class InputByteFile {
public:
    InputByteFile() = default;
    InputByteFile(const InputByteFile&) = delete;
    InputByteFile& operator=(const InputByteFile&) = delete;
    ~InputByteFile();

    // Opens an existing file for reading only; false when it cannot.
    bool Open(const std::string& path);

    // Throws std::runtime_error when the system cannot tell the size.
    std::int64_t Size();

    // False at the end of the file and on a read error.
    bool ReadByte(std::uint8_t& byte)
    {
        if (position_ == filled_ && !Refill())
            return false;
        byte = buffer_[position_++];
        return true;
    }

    // Throws std::runtime_error when the system reports a failure.
    void Close();

private:
    bool Refill();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};

class OutputByteFile {
public:
    OutputByteFile() = default;
    OutputByteFile(const OutputByteFile&) = delete;
    OutputByteFile& operator=(const OutputByteFile&) = delete;
    ~OutputByteFile();

    // Creates or truncates the file; on failure false and the system's
    // error number in errorNumber.
    bool Create(const std::string& path, int& errorNumber);

    // False once a write has failed; the failure may show only here, when
    // a full buffer is written out.
    bool WriteByte(std::uint8_t byte)
    {
        if (position_ == FileBufferSize && !Flush())
            return false;
        buffer_[position_++] = byte;
        return true;
    }

    // Writes out what is buffered; false when the system refuses any of it.
    bool Flush();

    // Writes out what is still buffered, unless a write has failed already,
    // and closes the file. Throws std::runtime_error when closing fails.
    void Close();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace zelto
