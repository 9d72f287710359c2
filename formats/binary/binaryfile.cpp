/*
 * Carries a raw binary between a file and a memory image. Reading takes the file whole and adds it
 * as one stretch at the start address from the options, since the bytes themselves hold no
 * address. Writing goes the other way through OneRun, which refuses or flattens the image before
 * the output file is touched.
 */
#include "formats/binary/binaryfile.h"

#include "files/filemessages.h"
#include "files/wholefile.h"
#include "formats/hextext.h"

namespace zelto {

bool ReadBinaryFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                    std::vector<std::string>&, std::string& failure)
{
    // Where a binary image needs its size, a FIFO or a device is never one:
    // the open refuses them without waiting for a writer.
    std::string bytes;
    const FileMode mode = options.streamed ? FileMode::Read : FileMode::ReadRegularFile;
    // A failure here leaves image as it was, since the bytes gather in a local string first.
    if (!ReadWholeFile(path, mode, bytes, failure, AddressSpaceBytes))
        return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Add returns a text only when it refuses the bytes.
    if (std::optional<std::string> refusal =
            image.Add(static_cast<std::uint16_t>(options.startAddr), data, bytes.size(), path)) {
        failure = *refusal;
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> OneRun(const MemoryImage& image, const WriteOptions& options,
                                                const char* kindName, std::vector<std::string>& notes,
                                                std::string& failure)
{
    // Without this an image with no blocks would go on to Flatten rather than end in a message.
    if (image.Empty()) {
        failure = EmptyImageFailure;
        return std::nullopt;
    }
    if (const std::optional<std::string> gap = image.FirstGap()) {
        // Tests whether a fill was given, not its value: a fill of 0 counts as one.
        if (!options.fill) {
            failure = std::string("A ") + kindName + " holds one block; the image has " +
                      std::to_string(image.Blocks().size()) + " with a gap at " + *gap +
                      ": fill the gaps (--fill BYTE) or write a kind that holds blocks";
            return std::nullopt;
        }
        notes.push_back("Gaps filled with $" + Hex2Text(*options.fill));
    }
    // Without a fill this is reached only when there is no gap, so the 0 stands in for no missing
    // byte.
    return image.Flatten(options.fill.value_or(0));
}

bool WriteBinaryFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                     std::vector<std::string>& notes, std::string& failure)
{
    const std::optional<std::vector<std::uint8_t>> run = OneRun(image, options, "binary image", notes, failure);
    if (!run)
        return false;
    // The view points into run, which outlives the call.
    return WriteWholeFile({reinterpret_cast<const char*>(run->data()), run->size()}, path, KindOfPath(path).createFailure,
                          notes, failure);
}

}  // namespace zelto
