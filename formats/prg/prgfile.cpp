/*
 * Converts between a PRG and a memory image. Reading loads the whole file into a string, takes the
 * address from its first two bytes and offers the rest to the image as one block. Writing goes the
 * other way: OneRun reduces the image to a single run of bytes, and the first block's address goes
 * in front of it.
 */
#include "formats/prg/prgfile.h"

#include "files/filemessages.h"
#include "files/wholefile.h"
#include "formats/binary/binaryfile.h"
#include "formats/hextext.h"

namespace zelto {

namespace {

constexpr std::size_t LoadAddressBytes = 2;

}  // namespace

bool ReadPrgBytes(std::string_view file, const std::string& name, MemoryImage& image, std::string& failure)
{
    if (file.size() < LoadAddressBytes) {
        failure = name + " holds " + std::to_string(file.size()) + (file.size() == 1 ? " byte" : " bytes") +
                  ", too few for a PRG: it begins with a 2-byte load address";
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    // The bytes are read as unsigned, so neither half is sign-extended: 01 08 gives 0x01 | 0x0800
    // = $0801.
    const auto address = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    // Add returns a message when it refuses and nothing when it accepts; a file of exactly two
    // bytes gives it a count of 0.
    if (std::optional<std::string> refusal =
            image.Add(address, bytes + LoadAddressBytes, file.size() - LoadAddressBytes, name)) {
        failure = *refusal;
        return false;
    }
    return true;
}

bool ReadPrgFile(const std::string& path, const ReadOptions&, MemoryImage& image, std::vector<std::string>&,
                 std::string& failure)
{
    std::string file;
    // The load address and all of memory.
    return ReadWholeFile(path, FileMode::Read, file, failure, 2 + AddressSpaceBytes) &&
           ReadPrgBytes(file, path, image, failure);
}

bool WritePrgFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                  std::vector<std::string>& notes, std::string& failure)
{
    const std::optional<std::vector<std::uint8_t>> run = OneRun(image, options, "PRG", notes, failure);
    if (!run)
        return false;
    const std::uint16_t address = image.Blocks().front().address;
    notes.push_back("Load address in " + path + " is " + Hex4Text(address));
    // The braces make a string of two characters, low byte first: $0801 becomes 01 08.
    std::string file{static_cast<char>(address & 0xFF), static_cast<char>(address >> 8)};
    file.append(reinterpret_cast<const char*>(run->data()), run->size());
    return WriteWholeFile(file, path, KindOfPath(path).createFailure, notes, failure);
}

}  // namespace zelto
