/*
 * Turns a program file into the paper tape that goes to the board, and a dump of the board's
 * memory back into bytes. PrepareTape reads the file into an image and hands it to
 * PrepareTapeFrom, where an image read elsewhere can enter too. A step that fails leaves its
 * message in failure and returns nothing, so test the result before using it.
 */
#include "tapeimage.h"

#include "convert/imagefiles.h"
#include "files/filemessages.h"
#include "files/nativefile.h"
#include "formats/filekinds.h"
#include "formats/hextext.h"
#include "formats/papertape/tapereader.h"
#include "formats/papertape/tapewriter.h"

#include <system_error>

namespace zelto::link {

std::string RecordsText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

std::optional<TapeImage> PrepareTape(const std::string& file, std::int32_t startAddr, std::vector<std::string>& notes,
                                     std::string& failure)
{
    MemoryImage image;
    ReadOptions options;
    options.startAddr = startAddr;
    // Read once, to its end: the file may be a pipe.
    options.streamed = true;
    if (!ReadImageFile(file, options, image, notes, failure))
        return std::nullopt;
    // Stops here only for kinds whose data names its own addresses; an empty image of another kind
    // goes on to PrepareTapeFrom.
    if (image.Empty() && KindOfPath(file).carriesAddresses) {
        failure = NoDataFailure(file) + ", nothing to send";
        return std::nullopt;
    }
    return PrepareTapeFrom(std::move(image), file, failure);
}

std::optional<TapeImage> PrepareTapeFrom(MemoryImage image, const std::string& file, std::string& failure)
{
    PaperTapeRecords records;
    if (!WritePaperTapeRecords(image, file, records, failure))
        return std::nullopt;
    TapeImage tape;
    // The image is moved only now, as the writer above still had to read it.
    tape.image = std::move(image);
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
    // A plain return does not move a member of a local, so std::move spares a copy.
    return std::move(contents.image);
}

}  // namespace zelto::link
