#include "tapeimage.h"

#include "convert/imagefiles.h"
#include "convert/selectioncommands.h"
#include "files/filemessages.h"
#include "files/nativefile.h"
#include "formats/papertape/converttobinary.h"
#include "formats/papertape/converttopapertape.h"
#include "formats/papertape/papertapeformat.h"

#include <system_error>

namespace zelto::link {

namespace {

// The board's address space: an image beyond it would overwrite its own
// start once its addresses wrap past FFFF.
constexpr std::size_t BoardMemoryBytes = 0x10000;

}  // namespace

std::string RecordsText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

std::string RangeText(std::uint16_t from, std::size_t count)
{
    std::string text = "$";
    text += Hex4Text(from);
    text += "-$";
    text += Hex4Text(static_cast<std::int32_t>((from + count - 1) & 0xFFFF));
    return text;
}

std::optional<TapeImage> PrepareTape(const std::string& file, std::int32_t startAddr, std::string& failure)
{
    // Read once: the file may be a pipe.
    std::string bytes;
    if (!ReadWholeFile(file, FileMode::Read, bytes, failure))
        return std::nullopt;
    return PrepareTapeFrom(bytes, file, startAddr, failure);
}

std::optional<TapeImage> PrepareTapeFrom(std::string_view bytes, const std::string& file, std::int32_t startAddr,
                                         std::string& failure)
{
    TapeContents contents;
    if (TypeTagOf(file) == PaperTape) {
        if (!ReadPaperTapeText(bytes, file, contents, failure))
            return std::nullopt;
    } else {
        contents.image.assign(bytes.begin(), bytes.end());
        contents.startAddr = startAddr;
    }
    PaperTapeRecords records;
    if (!WritePaperTapeRecords(contents.image, contents.startAddr, file, records, failure))
        return std::nullopt;
    if (contents.image.size() > BoardMemoryBytes) {
        failure = "the image in " + file + " is " + std::to_string(contents.image.size()) +
                  " bytes, more than the board's 64 KiB of memory";
        return std::nullopt;
    }
    TapeImage tape;
    tape.start = static_cast<std::uint16_t>(contents.startAddr);
    tape.bytes = std::move(contents.image);
    for (PaperTapeRecord& record : records.data)
        tape.records.push_back(TapeRecord{std::move(record.text), record.address, record.count});
    tape.endRecord = std::move(records.end);
    return tape;
}

std::optional<std::vector<std::uint8_t>> ReadDump(const std::string& dump, std::uint16_t from,
                                                  const std::string& name, std::string& failure)
{
    TapeContents contents;
    if (!ReadPaperTapeText(dump, name, contents, failure))
        return std::nullopt;
    if (contents.startAddr != from) {
        failure = "the dump starts at $" + Hex4Text(contents.startAddr) + " instead of $" + Hex4Text(from);
        return std::nullopt;
    }
    return std::move(contents.image);
}

std::optional<std::string> OutputCreateProblem(const std::string& output)
{
    const int errorNumber = NativeOutputRefusal(output);
    if (errorNumber == 0)
        return std::nullopt;
    // The converter's message for a tape names no reason; before the board
    // is woken the user wants one.
    if (TypeTagOf(output) == PaperTape)
        return OpenFailure(output) + ": " + std::generic_category().message(errorNumber);
    return BinaryCreateFailure(output, errorNumber);
}

}  // namespace zelto::link
