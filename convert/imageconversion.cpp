/*
 * Converts between file kinds by way of a memory image, and lists what a file holds. The type tags
 * or the path pick a KindOfFile, whose read and write functions do the format work; the code here
 * passes them options, moves their notes to the log and shows their failure text. Notes are logged
 * before success is checked, so those gathered ahead of a failure appear too.
 */
#include "convert/imageconversion.h"

#include "files/filemessages.h"
#include "formats/cassette/cassettefiles.h"
#include "formats/cassette/recordingfile.h"
#include "formats/filekinds.h"
#include "formats/hextext.h"

namespace zelto {

namespace {

// Empties notes after logging, so that one vector can serve the reading and then the writing
// without a line appearing twice.
void LogNotes(std::vector<std::string>& notes, Reporter& reporter)
{
    for (const std::string& note : notes)
        reporter.AppendLog(note);
    notes.clear();
}

// The blocks of an image read from path and what the file says of itself.
void LogImage(const MemoryImage& image, const std::string& path, Reporter& reporter)
{
    if (image.header)
        reporter.AppendLog("Header of " + path + ": " + *image.header);
    for (const MemoryBlock& block : image.Blocks())
        reporter.AppendLog(BlockText(block));
    if (image.start)
        reporter.AppendLog("Start address named in " + path + " is " + Hex4Text(*image.start));
}

// Works from the scan's callback instead of an image, so that each record is logged with its
// checksum state even when it has a problem.
bool ListRecording(const std::string& path, Reporter& reporter)
{
    bool allGood = true;
    int found = 0;
    double seconds = 0.0;
    std::string failure;
    const bool read = tape::ScanRecording(
        path,
        [&](const tape::CassetteRecord& record) {
            ++found;
            // An incomplete record is called that whatever checksumGood says.
            const std::string checksum = !record.complete ? "incomplete" : record.checksumGood ? "checksum good"
                                                                                              : "checksum bad";
            reporter.AppendLog(RecordText(record) + ", " + checksum);
            for (const std::string& warning : record.warnings)
                reporter.AppendLog(warning);
            if (record.problem) {
                reporter.ShowMessage(*record.problem);
                allGood = false;
            }
            // Bad records return true as well; allGood carries the verdict to the end.
            return true;
        },
        seconds, failure, &reporter);
    // A failed scan is tested before an empty one, so the scan's own message is shown and not the
    // one for a file without records.
    if (!read) {
        reporter.ShowMessage(failure);
        return false;
    }
    if (found == 0) {
        reporter.ShowMessage(NoRecordFailure(path, seconds));
        return false;
    }
    return allGood;
}

}  // namespace

ConversionOutcome ConvertImage(const SelectionState& selection, const ConversionOptions& options, Reporter& reporter)
{
    const KindOfFile& input = KindOfTag(selection.InputExtension);
    const KindOfFile& output = KindOfTag(selection.OutputExtension);
    reporter.AppendLog(std::string("Converting to ") + output.conversionName);
    // This is only a remark: the conversion goes on, and StartAddr is still passed to the reader
    // below.
    if (options.startGiven && input.carriesAddresses) {
        reporter.AppendLog("The start address is not used: " + selection.InputFileName +
                           " carries its own addresses");
    }
    MemoryImage image;
    std::vector<std::string> notes;
    std::string failure;
    ReadOptions reading;
    reading.startAddr = selection.StartAddr;
    reading.id = options.id;
    // A recording's records all go where several blocks fit, or into one
    // run with its gaps filled; else the first is the program.
    reading.everyRecord = output.holdsBlocks || options.fill.has_value();
    reading.progress = &reporter;
    const bool read = input.read(selection.InputFileName, reading, image, notes, failure);
    LogNotes(notes, reporter);
    if (!read) {
        reporter.ShowMessage(failure);
        return {};
    }
    LogImage(image, selection.InputFileName, reporter);
    // A raw binary's own message comes from the writer, as ever.
    if (image.Empty() && input.carriesAddresses) {
        reporter.ShowMessage(NoDataFailure(selection.InputFileName) + ", nothing to convert");
        return {};
    }
    WriteOptions writing;
    writing.fill = options.fill;
    // The one ID option serves both sides: the reader got it above, and the writer gets it here.
    writing.id = options.id;
    writing.speed = options.speed;
    const bool written = output.write(image, selection.OutputFileName, writing, notes, failure);
    LogNotes(notes, reporter);
    if (!written) {
        reporter.ShowMessage(failure);
        return {};
    }
    reporter.AppendLog(std::string("Converting to ") + output.conversionName + " finished");
    ConversionOutcome outcome;
    outcome.finished = true;
    // The address comes from the first block, not from image.start, which is the start the file
    // names. The test for an empty image guards front().
    if (input.kind == FileKind::PaperTape && !image.Empty())
        outcome.tapeStartAddr = image.Blocks().front().address;
    return outcome;
}

bool ListFile(const std::string& path, Reporter& reporter)
{
    const KindOfFile& kind = KindOfPath(path);
    if (kind.kind == FileKind::Recording)
        return ListRecording(path, reporter);
    MemoryImage image;
    std::vector<std::string> notes;
    std::string failure;
    // A listing has no choices of the user to pass on, so the reader runs with default options.
    const bool read = kind.read(path, ReadOptions{}, image, notes, failure);
    LogNotes(notes, reporter);
    if (!read) {
        reporter.ShowMessage(failure);
        return false;
    }
    // An image without blocks is no failure here as it can be in ConvertImage: the kind is logged
    // and the result is true.
    reporter.AppendLog(path + ": " + kind.typeName);
    LogImage(image, path, reporter);
    return true;
}

}  // namespace zelto
