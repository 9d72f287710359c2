#include "convert/imagefiles.h"

#include "convert/selectioncommands.h"
#include "files/bufferedfile.h"
#include "files/filemessages.h"
#include "formats/papertape/converttopapertape.h"

#include <string_view>

namespace zelto {

namespace {

std::string CreateFailure(const std::string& output, int errorNumber)
{
    return TypeTagOf(output) == PaperTape ? OpenFailure(output) : BinaryCreateFailure(output, errorNumber);
}

}  // namespace

bool ReadWholeFile(const std::string& path, FileMode mode, std::string& bytes, std::string& failure)
{
    InputByteFile file;
    if (!file.Open(path, mode)) {
        failure = OpenFailure(path);
        return false;
    }
    while (const std::size_t count = file.Buffered(FileBufferSize)) {
        bytes.append(reinterpret_cast<const char*>(file.Next()), count);
        file.Skip(count);
    }
    const bool read = !file.ReadFailed();
    file.Close();
    if (!read)
        failure = "Error reading file " + path;
    return read;
}

std::optional<std::string> OutputCreateProblem(const std::string& output)
{
    const int errorNumber = NativeOutputRefusal(output);
    if (errorNumber == 0)
        return std::nullopt;
    return CreateFailure(output, errorNumber);
}

bool WriteImageFile(std::span<const std::uint8_t> image, std::int32_t startAddr, const std::string& output,
                    std::string& failure)
{
    // In the conversions' order: the output is created before the image is
    // looked at.
    OutputByteFile file;
    int errorNumber = 0;
    if (!file.Create(output, errorNumber)) {
        failure = CreateFailure(output, errorNumber);
        return false;
    }
    std::string tape;
    if (TypeTagOf(output) == PaperTape && !WritePaperTapeText(image, startAddr, output, tape, failure)) {
        file.Abandon();
        return false;
    }
    const std::string_view bytes =
        tape.empty() ? std::string_view(reinterpret_cast<const char*>(image.data()), image.size()) : tape;
    const bool written = bytes.empty() || file.WriteBytes(bytes.data(), bytes.size());
    if (!(written ? file.Close() : file.Abandon())) {
        failure = WriteFailure(output);
        return false;
    }
    return true;
}

}  // namespace zelto
