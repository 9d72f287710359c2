#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The one place that knows how the operating system names files.
namespace zelto {

// Read takes whatever delivers bytes to its end (a file, a FIFO);
// ReadRegularFile only a file that has a size, and never waits in the open.
// Append writes after what the file holds, creating it if need be.
enum class FileMode { Read, ReadRegularFile, Write, Append };

// Opens the file with the UTF-8 name path for binary reading, or creates or
// truncates it in place for binary writing, or opens it to append to.
// Returns nullptr and sets errorNumber to the system's error number on
// failure. A directory never opens, nor a
// device for reading.
std::FILE* OpenNativeFile(const std::string& path, FileMode mode, int& errorNumber);

// An output as it is being written: into a new file beside the one that it
// replaces (so that a failure leaves the old one as it was), or in place
// when the name stands for no ordinary file (a device, a FIFO, a stream
// the process has open, like /dev/stdout), or when the file may be written
// but its folder takes no new file.
struct NativeOutput {
    std::FILE* file = nullptr;
    // The new file, empty when the output is written in place.
    std::string temporary;
    // The file that the new one replaces: the output's own name with its
    // links followed, so that a link stays a link.
    std::string target;
    // Whether an existing file is written over where it stands, its folder
    // taking no new file: a failure then leaves it part written.
    bool overwritesInPlace = false;
};

// Opens the output named by the UTF-8 path for binary writing. False, with
// errorNumber set to the system's error number, when the output could not
// be created under its own name either. A new file gets the mode that
// creating it would give; a replacement keeps the old file's permissions.
bool CreateNativeOutput(const std::string& path, NativeOutput& output, int& errorNumber);

// Why the output named path could not be created, as CreateNativeOutput
// would find it: an error number, or 0 when it can. Tries it for a
// regular file and removes what it made; an output written in place is
// not opened, since opening a device or a FIFO can have effects of its own
// (nor is a file that its folder makes written in place: it may be written).
int NativeOutputRefusal(const std::string& path);

// Puts a closed output's new file in the place of its target. False when
// the system refuses.
bool ReplaceWithNativeOutput(const NativeOutput& output);

// Removes a closed output's new file, if it has one.
void RemoveNativeOutput(const NativeOutput& output);

// Whether both UTF-8 names lead to one existing file (through a link, say).
bool IsSameFile(const std::string& path, const std::string& otherPath);

// The size in bytes of an open file, which is left at its start. False when
// the system cannot tell (a pipe, say).
bool NativeFileSize(std::FILE* file, std::int64_t& size);

}  // namespace zelto
