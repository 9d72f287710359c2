/*
 * Turns cassette recordings and KIM container files into blocks of a memory image, and an image
 * back into either. For a recording, the scanner hands over one record at a time and a callback
 * passes it over, notes its problem or places it in the image. For writing, the blocks are checked
 * and numbered as records before the recording is begun. A container holds a single record, so
 * there the image goes through OneRun first. Notes gathers lines for the log, and they stay there
 * even when a call fails; failure gets the message that goes with a false result.
 */
#include "formats/cassette/cassettefiles.h"

#include "files/filemessages.h"
#include "files/wholefile.h"
#include "formats/binary/binaryfile.h"
#include "formats/cassette/kimcontainer.h"
#include "formats/cassette/recordingfile.h"
#include "formats/hextext.h"
#include "formats/memoryimage.h"

#include <cstdio>
#include <stdexcept>

namespace zelto {

namespace {

using tape::CassetteImage;
using tape::CassetteRecord;

// "$0200-$02C7, 200 bytes"
// "$0200, 0 bytes" for an empty record.
std::string RangeAndSizeText(std::uint16_t address, std::size_t count)
{
    // Appended piece by piece: GCC 12 at -O3 warns wrongly of overlaps in a
    // chain of + here.
    std::string text = "$";
    // A range is named by its last byte too, and an empty record has none.
    if (count > 0) {
        text = AddressRangeText(address, count);
    } else {
        text += Hex4Text(address);
    }
    text += ", ";
    text += ByteCountText(count);
    return text;
}

// "ID 01, $0200-$02C7, 200 bytes"
std::string ImageText(const CassetteImage& image)
{
    return "ID " + Hex2Text(image.id) + ", " + RangeAndSizeText(image.address, image.bytes.size());
}

// Two decimals, so 0.519 gives "0.52 s". snprintf keeps within the 32 bytes, terminating zero
// included, so a huge value is cut short and cannot overrun the buffer.
std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// Turns the refusal that Add may return into the false-with-failure form the callers use. On
// success failure is left as it was.
bool AddRecord(MemoryImage& image, std::uint16_t address, const std::vector<std::uint8_t>& bytes,
               const std::string& origin, std::string& failure)
{
    if (std::optional<std::string> refusal = image.Add(address, bytes.data(), bytes.size(), origin)) {
        failure = *refusal;
        return false;
    }
    return true;
}

// The records an image becomes: a block each, the IDs counting up from the
// first. Nothing, with failure, when an ID would reach FF, which the
// board's loader does not take as a record's own.
std::optional<std::vector<CassetteImage>> RecordsOf(const MemoryImage& image, const WriteOptions& options,
                                                     std::string& failure)
{
    if (image.Empty()) {
        failure = EmptyImageFailure;
        return std::nullopt;
    }
    // Held as unsigned, not as the 8-bit ID, so that the sum below can pass FF without wrapping to
    // 00.
    const unsigned first = options.id.value_or(image.cassetteId.value_or(tape::CassetteDefaultId));
    const std::size_t count = image.Blocks().size();
    // Tests the last ID, not the first: from ID 01, 254 blocks end at FE and pass, while 255 would
    // end at FF and are refused.
    if (first + count - 1 >= 0xFF) {
        failure = "The image's " + std::to_string(count) + " blocks from ID " + Hex2Text(static_cast<std::uint8_t>(first)) +
                  " on would reach ID FF, which the board does not load: choose a lower ID";
        return std::nullopt;
    }
    std::vector<CassetteImage> records;
    unsigned id = first;
    for (const MemoryBlock& block : image.Blocks()) {
        if (block.bytes.size() > tape::MaxKimContainerBytes) {
            failure = BlockText(block) + ", too large for a cassette record, maximum " +
                      std::to_string(tape::MaxKimContainerBytes) + " bytes";
            return std::nullopt;
        }
        // The board's loader stops at $FFFF.
        if (block.address + block.bytes.size() > AddressSpaceBytes) {
            // The sum was taken in size_t, so it does not wrap at 16 bits: 257 bytes at $FF00 give
            // $10001, not $0001.
            failure = BlockText(block) + " runs past $FFFF, where a cassette record ends";
            return std::nullopt;
        }
        // Three blocks from ID 05 become records 05, 06 and 07. The cast loses nothing, since the
        // test above keeps the last ID below FF.
        records.push_back({block.address, static_cast<std::uint8_t>(id++), block.bytes});
    }
    return records;
}

}  // namespace

std::string RecordText(const CassetteRecord& record)
{
    return "ID " + Hex2Text(record.id) + ", " + RangeAndSizeText(record.address, record.bytes.size()) + ", speed " +
           std::to_string(record.speed) + ", at " + SecondsText(record.startSeconds);
}

std::string NoRecordFailure(const std::string& path, double seconds)
{
    return "No cassette record in " + path + " (" + SecondsText(seconds) + " of audio)";
}

bool ReadRecordingFile(const std::string& path, const ReadOptions& options, MemoryImage& image,
                       std::vector<std::string>& notes, std::string& failure)
{
    // The first problem met, kept as the failure in case no good record turns up. Records passed
    // over for their ID do not count.
    std::optional<std::string> firstProblem;
    bool placed = true;
    double seconds = 0.0;
    // The records taken, for telling a second copy of one (a program
    // recorded twice, as is usual on tape) from a record that overlaps it.
    std::vector<CassetteRecord> taken;
    // The callback returns true to go on scanning. The order of its tests matters: the ID comes
    // first, so that a damaged record nobody asked for is not reported as the failure, and
    // problems come before the one-record rule, so that a damaged record does not use up the place
    // of the first good one.
    const bool read = tape::ScanRecording(
        path,
        [&](CassetteRecord& record) {
            for (const std::string& warning : record.warnings)
                notes.push_back(warning);
            if (options.id && record.id != *options.id) {
                notes.push_back("Passed over record " + RecordText(record));
                return true;
            }
            if (record.problem) {
                notes.push_back(*record.problem);
                firstProblem = firstProblem.value_or(*record.problem);
                return true;
            }
            if (!taken.empty() && !options.everyRecord) {
                notes.push_back("Passed over record " + RecordText(record) + ": one record is taken, the first");
                return true;
            }
            // Reached with earlier records only when every record is wanted. Address and bytes
            // decide, not the ID, so the same program under another ID is also a copy. Without
            // this test the second copy would be placed over the first.
            for (const CassetteRecord& earlier : taken) {
                if (earlier.address == record.address && earlier.bytes == record.bytes) {
                    notes.push_back("Passed over record " + RecordText(record) + ", a copy of the one at " +
                                    SecondsText(earlier.startSeconds));
                    return true;
                }
            }
            notes.push_back("Found record " + RecordText(record));
            // The first record taken gives the image its ID; later ones leave it alone.
            image.cassetteId = image.cassetteId.value_or(record.id);
            const std::string origin = path + " record ID " + Hex2Text(record.id) + " at " + SecondsText(record.startSeconds);
            placed = AddRecord(image, record.address, record.bytes, origin, failure);
            taken.push_back(std::move(record));
            // The one asked for, or a record that did not fit, ends the scan.
            return placed && !options.id;
        },
        seconds, failure, options.progress);
    // When a record did not fit, AddRecord has already filled failure, which must not be
    // overwritten by the messages below.
    if (!read || !placed)
        return false;
    if (!image.Empty())
        return true;
    // From the most telling reason to the least: a damaged record, then a missing ID, then no
    // record at all.
    if (firstProblem)
        failure = *firstProblem;
    else if (options.id)
        failure = "No record with ID " + Hex2Text(*options.id) + " in " + path;
    else
        failure = NoRecordFailure(path, seconds);
    return false;
}

bool WriteRecordingFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                        std::vector<std::string>& notes, std::string& failure)
{
    const std::optional<std::vector<CassetteImage>> records = RecordsOf(image, options, failure);
    if (!records)
        return false;
    for (const CassetteImage& record : *records)
        notes.push_back("Writing record " + ImageText(record) + ", speed " + std::to_string(options.speed));
    return tape::WriteRecording(*records, options.speed, path, notes, failure);
}

bool ReadKimContainerFile(const std::string& path, const ReadOptions&, MemoryImage& image,
                          std::vector<std::string>& notes, std::string& failure)
{
    std::string file;
    // The last argument is the size of the largest container there can be, header and data
    // together.
    if (!ReadWholeFile(path, FileMode::Read, file, failure, tape::KimContainerHeaderSize + tape::MaxKimContainerBytes))
        return false;
    CassetteImage record;
    if (const auto problem =
            tape::DecodeKimContainer(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), path, record)) {
        failure = *problem;
        return false;
    }
    notes.push_back("Found record " + ImageText(record) + " in " + path);
    image.cassetteId = record.id;
    return AddRecord(image, record.address, record.bytes, path, failure);
}

bool WriteKimContainerFile(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                           std::vector<std::string>& notes, std::string& failure)
{
    // One record: the blocks as one run.
    const std::optional<std::vector<std::uint8_t>> run = OneRun(image, options, "MAME cassette", notes, failure);
    if (!run)
        return false;
    // The run starts where the first block does, so that block's address is the record's. The ID
    // is chosen as for a recording: the option, else the image's own, else the default.
    const CassetteImage record{image.Blocks().front().address,
                               options.id.value_or(image.cassetteId.value_or(tape::CassetteDefaultId)), *run};
    notes.push_back("Writing record " + ImageText(record));
    std::vector<std::uint8_t> file;
    // The encoder refuses by exception, which is turned here into the failure string that callers
    // of this function expect.
    try {
        file = tape::EncodeKimContainer(record);
    } catch (const std::length_error& refusal) {
        failure = refusal.what();
        return false;
    }
    return WriteWholeFile({reinterpret_cast<const char*>(file.data()), file.size()}, path, KindOfPath(path).createFailure,
                          notes, failure);
}

}  // namespace zelto
