/*
 * Turns a paper tape, binary, recording or MAME cassette into one cassette record in memory, then
 * writes that record in the kind the output asks for. ConvertCassette takes both kinds from the
 * selection's extensions and calls Read, then Write, on one CassetteConversion, whose record and
 * failure text the two steps share. Steps that fail return false and leave their reason as text,
 * which ConvertCassette shows. ListRecording scans a recording on its own: it converts nothing and
 * goes on past a record where a conversion would stop.
 */
#include "convert/cassetteconversion.h"

#include "convert/converttexttoint.h"
#include "convert/imagefiles.h"
#include "files/filemessages.h"
#include "formats/cassette/kimcontainer.h"
#include "formats/cassette/recordingfile.h"
#include "formats/papertape/converttobinary.h"
#include "formats/papertape/papertapeformat.h"

#include <cstdio>
#include <span>
#include <stdexcept>
#include <vector>

namespace zelto {

namespace {

using tape::CassetteImage;
using tape::CassetteRecord;

// The most a cassette image holds here: what MAME's container can count,
// so that every record read can become one.
constexpr std::size_t MaxCassetteImageSize = tape::MaxKimContainerBytes;

std::string KindName(FileKind kind)
{
    switch (kind) {
    case FileKind::PaperTape:
        return "papertape";
    case FileKind::Recording:
        return "cassette audio";
    case FileKind::MameCassette:
        return "MAME cassette";
    case FileKind::Binary:
        break;
    }
    return "binary";
}

std::string IdText(std::uint8_t id)
{
    // The array holds just the two digits and no terminator, so the string must be built with an
    // explicit length.
    char digits[2];
    PutHex2(digits, id);
    return std::string(digits, 2);
}

// "$0200-$02C7, 200 bytes"
std::string RangeText(std::uint16_t address, std::size_t count)
{
    // Appended piece by piece: GCC 12 at -O3 warns wrongly of overlaps in a
    // chain of + here.
    std::string text = "$";
    text += Hex4Text(address);
    // The last address is start + count - 1: $0200 with 200 bytes ends at $02C7. The mask wraps a
    // range that runs past the top of memory, so $FFF0 with 32 bytes ends at $000F. With no bytes
    // there is no last address and the text is "$0200, 0 bytes".
    if (count > 0) {
        text += "-$";
        text += Hex4Text(static_cast<std::int32_t>((address + count - 1) & 0xFFFF));
    }
    text += ", ";
    text += std::to_string(count);
    text += count == 1 ? " byte" : " bytes";
    return text;
}

// "ID 01, $0200-$02C7, 200 bytes"
std::string ImageText(const CassetteImage& image)
{
    return "ID " + IdText(image.id) + ", " + RangeText(image.address, image.bytes.size());
}

std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string NoRecordFailure(const std::string& path, double seconds)
{
    return "No cassette record in " + path + " (" + SecondsText(seconds) + " of audio)";
}

// What the log says of a record found on a recording.
std::string RecordText(const CassetteRecord& record)
{
    return "ID " + IdText(record.id) + ", " + RangeText(record.address, record.bytes.size()) + ", speed " + std::to_string(record.speed) +
           ", at " + SecondsText(record.startSeconds);
}

// A view of the string's own storage, not a copy: the string must stay alive and unchanged while
// the span is in use.
std::span<const std::uint8_t> BytesOf(const std::string& file)
{
    return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

// Holds its three arguments by reference, so they must outlive it. Write uses the record that Read
// stored, so it must follow a Read that returned true.
class CassetteConversion {
public:
    CassetteConversion(const SelectionState& selection, const CassetteOptions& options, Reporter& reporter)
        : selection_(selection), options_(options), reporter_(reporter)
    {
    }

    bool Read(FileKind kind)
    {
        switch (kind) {
        case FileKind::Recording:
            return ReadRecording();
        case FileKind::MameCassette:
            return ReadMameCassette();
        case FileKind::PaperTape:
            return ReadPaperTape();
        case FileKind::Binary:
            break;
        }
        return ReadBinary();
    }

    // The record's ID survives only in the two cassette kinds; the tape and binary branch passes
    // on just bytes and address.
    bool Write(FileKind kind)
    {
        const std::string& output = selection_.OutputFileName;
        if (kind == FileKind::Recording) {
            reporter_.AppendLog("Writing record " + ImageText(image_) + ", speed " + std::to_string(options_.speed));
            return tape::WriteRecording(image_, options_.speed, output, failure_);
        }
        if (kind == FileKind::MameCassette) {
            reporter_.AppendLog("Writing record " + ImageText(image_));
            std::vector<std::uint8_t> file;
            // Encoding comes before the output is opened, so a record refused for its length fails
            // like any other step and no file is written.
            try {
                file = tape::EncodeKimContainer(image_);
            } catch (const std::length_error& refusal) {
                return Fail(refusal.what());
            }
            return WriteImageFile(file, 0, output, failure_);
        }
        // A tape written at the record's address, an image as the bytes.
        return WriteImageFile(image_.bytes, image_.address, output, failure_);
    }

    const CassetteImage& Image() const { return image_; }
    const std::string& Failure() const { return failure_; }

private:
    bool Fail(std::string failure)
    {
        failure_ = std::move(failure);
        return false;
    }

    // An ID given by the user replaces the one found: with 05 given, a record read as 01 becomes
    // 05. ReadRecording does not use this, since there the ID selects a record instead.
    std::uint8_t IdOr(std::uint8_t found) const { return options_.id.value_or(found); }

    bool ReadBinary()
    {
        std::string file;
        if (!ReadWholeFile(selection_.InputFileName, FileMode::ReadRegularFile, file, failure_))
            return false;
        if (file.empty())
            return Fail(EmptyImageFailure);
        if (file.size() > MaxCassetteImageSize) {
            return Fail("BIN file too large for a cassette record, maximum " + std::to_string(MaxCassetteImageSize) +
                        " bytes");
        }
        // A binary carries no address or ID, so the address comes from the selection, cut to 16
        // bits, and the ID from the options or the default.
        image_ = {static_cast<std::uint16_t>(selection_.StartAddr), IdOr(tape::CassetteDefaultId),
                  {file.begin(), file.end()}};
        return true;
    }

    bool ReadPaperTape()
    {
        std::string text;
        TapeContents contents;
        if (!ReadWholeFile(selection_.InputFileName, FileMode::Read, text, failure_) ||
            !ReadPaperTapeText(text, selection_.InputFileName, contents, failure_))
            return false;
        if (contents.image.size() > MaxCassetteImageSize) {
            return Fail("Papertape too large for a cassette record, maximum " + std::to_string(MaxCassetteImageSize) +
                        " bytes");
        }
        image_ = {static_cast<std::uint16_t>(contents.startAddr), IdOr(tape::CassetteDefaultId),
                  std::move(contents.image)};
        // The length is taken from image_, because the move above has emptied contents.image.
        reporter_.AppendLog("Found " + RangeText(image_.address, image_.bytes.size()) + " in " +
                            selection_.InputFileName);
        return true;
    }

    bool ReadMameCassette()
    {
        std::string file;
        if (!ReadWholeFile(selection_.InputFileName, FileMode::Read, file, failure_))
            return false;
        const std::span<const std::uint8_t> bytes = BytesOf(file);
        if (const auto problem = tape::DecodeKimContainer(bytes.data(), bytes.size(), selection_.InputFileName, image_))
            return Fail(*problem);
        reporter_.AppendLog("Found record " + ImageText(image_) + " in " + selection_.InputFileName);
        // The ID is replaced after the log line, so the log first tells the ID stored in the file
        // and Write later tells the new one.
        image_.id = IdOr(image_.id);
        return true;
    }

    // The first good record, or the first good one with the ID asked for.
    bool ReadRecording()
    {
        const std::string& path = selection_.InputFileName;
        std::optional<std::string> firstProblem;
        bool chosen = false;
        double seconds = 0.0;
        // The callback returns true to go on to the next record and false to end the scan.
        const bool read = tape::ScanRecording(
            path,
            [&](CassetteRecord& record) {
                for (const std::string& warning : record.warnings)
                    reporter_.AppendLog(warning);
                // The ID is compared before the record's problem is looked at, so a damaged record
                // with another ID is only logged. Asking for 02 on a recording that holds just a
                // damaged 01 ends in "No record with ID 02", not in the problem of 01.
                if (options_.id && record.id != *options_.id) {
                    reporter_.AppendLog("Passed over record " + RecordText(record));
                    return true;
                }
                if (record.problem) {
                    reporter_.AppendLog(*record.problem);
                    // Keeps the first problem; later ones reach the log only. A good record
                    // further on still wins over it.
                    firstProblem = firstProblem.value_or(*record.problem);
                    return true;
                }
                reporter_.AppendLog("Found record " + RecordText(record));
                // Moving the bytes empties the record, so its text, which counts them, is logged
                // first.
                image_ = {record.address, record.id, std::move(record.bytes)};
                chosen = true;
                return false;
            },
            seconds, failure_);
        // A failed scan has already put its reason in failure_. Past this point the scan succeeded
        // but chose nothing, and the most specific reason is reported: a damaged record, then a
        // missing ID, then no record at all.
        if (!read || chosen)
            return read;
        if (firstProblem)
            return Fail(*firstProblem);
        if (options_.id)
            return Fail("No record with ID " + IdText(*options_.id) + " in " + path);
        return Fail(NoRecordFailure(path, seconds));
    }

    const SelectionState& selection_;
    const CassetteOptions& options_;
    Reporter& reporter_;
    CassetteImage image_;
    std::string failure_;
};

}  // namespace

bool ApplyCassetteIdText(CassetteOptions& options, const std::string& text, Reporter& reporter)
{
    std::int32_t number = 0;
    bool refused = false;
    ConvertTextToInt(text, number, 0xFF, refused, reporter);
    if (refused)
        return false;
    // The limit of 0xFF makes the number fit a byte. A refused text leaves the earlier ID in
    // place. The log shows hex, so a typed 16 is logged as 10.
    options.id = static_cast<std::uint8_t>(number);
    reporter.AppendLog("Cassette ID set to " + IdText(*options.id));
    return true;
}

bool WritesRecording(const SelectionState& selection)
{
    // An empty input extension means no input to convert yet, so it must not count as another
    // kind.
    return !selection.InputExtension.empty() && KindOfTag(selection.OutputExtension) == FileKind::Recording &&
           KindOfTag(selection.InputExtension) != FileKind::Recording;
}

bool IsCassetteConversion(FileKind input, FileKind output)
{
    const auto cassette = [](FileKind kind) { return kind == FileKind::Recording || kind == FileKind::MameCassette; };
    return cassette(input) || cassette(output);
}

ConversionOutcome ConvertCassette(const SelectionState& selection, const CassetteOptions& options, Reporter& reporter)
{
    const FileKind input = KindOfTag(selection.InputExtension);
    const FileKind output = KindOfTag(selection.OutputExtension);
    reporter.AppendLog("Converting to " + KindName(output));
    CassetteConversion conversion(selection, options, reporter);
    // The short circuit keeps Write from touching the output when Read failed.
    if (!conversion.Read(input) || !conversion.Write(output)) {
        reporter.ShowMessage(conversion.Failure());
        return {};
    }
    reporter.AppendLog("Converting to " + KindName(output) + " finished");
    ConversionOutcome outcome;
    outcome.finished = true;
    // Only a paper tape's address is handed back in the outcome; that of a recording or container
    // appears just in the log.
    if (input == FileKind::PaperTape)
        outcome.tapeStartAddr = conversion.Image().address;
    return outcome;
}

bool ListRecording(const std::string& path, Reporter& reporter)
{
    bool allGood = true;
    int found = 0;
    double seconds = 0.0;
    std::string failure;
    const bool read = tape::ScanRecording(
        path,
        [&](const CassetteRecord& record) {
            ++found;
            // Completeness is tested first, so a record that was cut short is called incomplete
            // whatever its checksum flag says.
            const std::string checksum = !record.complete ? "incomplete" : record.checksumGood ? "checksum good"
                                                                                              : "checksum bad";
            reporter.AppendLog(RecordText(record) + ", " + checksum);
            for (const std::string& warning : record.warnings)
                reporter.AppendLog(warning);
            // A bad record makes the result false but does not end the listing, so the records
            // after it are still logged.
            if (record.problem) {
                reporter.ShowMessage(*record.problem);
                allGood = false;
            }
            return true;
        },
        seconds, failure);
    if (!read) {
        reporter.ShowMessage(failure);
        return false;
    }
    // Needs its own test, as allGood is still true when the callback never ran.
    if (found == 0) {
        reporter.ShowMessage(NoRecordFailure(path, seconds));
        return false;
    }
    return allGood;
}

}  // namespace zelto
