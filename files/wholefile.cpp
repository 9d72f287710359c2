/*
 * Moves whole files between disk and a string in memory, on top of the buffered byte files. Both
 * directions put the message in failure and return false, so a caller needs no error state of the
 * files themselves.
 */
#include "files/wholefile.h"

#include "files/bufferedfile.h"
#include "files/filemessages.h"

namespace zelto {

bool ReadWholeFile(const std::string& path, FileMode mode, std::string& bytes, std::string& failure,
                   std::size_t limit)
{
    InputByteFile file;
    if (!file.Open(path, mode)) {
        failure = OpenFailure(path);
        return false;
    }
    const std::size_t start = bytes.size();
    while (const std::size_t count = file.Buffered(FileBufferSize)) {
        // Counts only what this call has added, as bytes may come in with content. The test
        // precedes the append: a file of exactly limit bytes passes, and one byte more is refused.
        if (bytes.size() - start + count > limit) {
            file.Close();
            failure = path + " is larger than " + std::to_string(limit) +
                      " bytes, more than a program for the board's 64 KiB needs";
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(file.Next()), count);
        file.Skip(count);
    }
    // A count of zero ends the loop at the end of the file and on an error alike; this tells them
    // apart.
    const bool read = !file.ReadFailed();
    file.Close();
    if (!read)
        failure = ReadFailure(path);
    return read;
}

bool WriteWholeFile(std::string_view bytes, const std::string& path, CreateFailureText createFailure,
                    std::vector<std::string>& notes, std::string& failure)
{
    OutputByteFile file;
    int errorNumber = 0;
    if (!file.Create(path, errorNumber)) {
        failure = createFailure(path, errorNumber);
        return false;
    }
    if (file.OverwritesInPlace())
        notes.push_back(InPlaceNote(path));
    const bool written = bytes.empty() || file.WriteBytes(bytes.data(), bytes.size());
    if (!(written ? file.Close() : file.Abandon())) {
        failure = WriteFailure(path);
        return false;
    }
    return true;
}

}  // namespace zelto
