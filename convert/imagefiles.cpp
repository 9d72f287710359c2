/*
 * Reads and writes images in the format that KindOfPath picks from the path, handing over to that
 * kind's functions and passing their result back unchanged. OutputCreateProblem asks the system
 * first and needs the kind only for the wording of its message.
 */
#include "convert/imagefiles.h"

#include "files/filemessages.h"
#include "files/nativefile.h"

#include <system_error>

namespace zelto {

std::optional<std::string> OutputCreateProblem(const std::string& output)
{
    const int errorNumber = NativeOutputRefusal(output);
    if (errorNumber == 0)
        return std::nullopt;
    // The wording function held by the kind also decides whether the system's reason is added: a
    // message from any other function than TextCreateFailure is returned as it is.
    const CreateFailureText createFailure = KindOfPath(output).createFailure;
    // A message that names no error number gets the reason: asked before
    // the work starts, the user wants one.
    if (createFailure == TextCreateFailure)
        return createFailure(output, errorNumber) + ": " + std::generic_category().message(errorNumber);
    return createFailure(output, errorNumber);
}

bool ReadImageFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                   std::vector<std::string>& notes, std::string& failure)
{
    return KindOfPath(path).read(path, options, image, notes, failure);
}

bool WriteImageFile(const MemoryImage& image, const std::string& output, const WriteOptions& options,
                    std::vector<std::string>& notes, std::string& failure)
{
    return KindOfPath(output).write(image, output, options, notes, failure);
}

}  // namespace zelto
