#include "bufferedfile.h"

#include "nativefile.h"

#include <stdexcept>

namespace zelto {

namespace {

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

bool InputByteFile::Open(const std::string& path)
{
    int ignored = 0;
    file_ = OpenNativeFile(path, FileMode::Read, ignored);
    if (file_ == nullptr)
        return false;
    path_ = path;
    if (!buffer_)
        buffer_ = std::make_unique<std::uint8_t[]>(FileBufferSize);
    position_ = filled_ = 0;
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
    position_ = 0;
    filled_ = std::fread(buffer_.get(), 1, FileBufferSize, file_);
    return filled_ > 0;
}

void InputByteFile::Close()
{
    CloseOrThrow(file_, path_);
}

OutputByteFile::~OutputByteFile()
{
    if (file_ != nullptr) {
        Flush();
        std::fclose(file_);
    }
}

bool OutputByteFile::Create(const std::string& path, int& errorNumber)
{
    file_ = OpenNativeFile(path, FileMode::Write, errorNumber);
    if (file_ == nullptr)
        return false;
    path_ = path;
    if (!buffer_)
        buffer_ = std::make_unique<std::uint8_t[]>(FileBufferSize);
    position_ = 0;
    failed_ = false;
    return true;
}

bool OutputByteFile::Flush()
{
    if (failed_)
        return false;
    const std::size_t written = std::fwrite(buffer_.get(), 1, position_, file_);
    failed_ = written != position_ || std::fflush(file_) != 0;
    position_ = 0;
    return !failed_;
}

void OutputByteFile::Close()
{
    if (file_ != nullptr && !failed_)
        Flush();
    CloseOrThrow(file_, path_);
}

}  // namespace zelto
