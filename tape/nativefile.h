#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The one place that knows how the operating system names files.
namespace zelto {

// Read takes whatever delivers bytes to its end (a file, a FIFO);
// ReadRegularFile only a file that has a size, and never waits in the open.
enum class FileMode { Read, ReadRegularFile, Write };

// Opens the file with the UTF-8 name path for binary reading, or creates or
// truncates it for binary writing. Returns nullptr and sets errorNumber to
// the system's error number on failure. A directory never opens, nor a
// device for reading.
std::FILE* OpenNativeFile(const std::string& path, FileMode mode, int& errorNumber);

// Whether both UTF-8 names lead to one existing file (through a link, say).
bool IsSameFile(const std::string& path, const std::string& otherPath);

// The size in bytes of an open file, which is left at its start. False when
// the system cannot tell (a pipe, say).
bool NativeFileSize(std::FILE* file, std::int64_t& size);

}  // namespace zelto
