/*
 * Encodes a binary image as paper tape records. WriteTape cuts the image into pieces of at most
 * BytesPerRecord bytes, has WriteDataRecord encode each and ends the tape with WriteEndRecord.
 * RunConversion opens and closes the files and shows the failure text, so the writer only fills in
 * failure and returns false.
 */
#include "converttopapertape.h"

#include "bufferedfile.h"
#include "conversionrun.h"
#include "hexrun.h"
#include "papertapeformat.h"

#include <algorithm>
#include <array>
#include <string>

namespace zelto {

namespace {

class PaperTapeWriter {
public:
    PaperTapeWriter(const SelectionState& selection, InputByteFile& image, OutputByteFile& tape)
        : selection_(selection), BinFile(image), PaperTapeFile(tape)
    {
    }

    bool WriteTape(std::string& failure)
    {
        // Size moves the file to its end and back to its start, so it has to run before any byte
        // is buffered. The loop below relies on the result: a file that then delivers less ends in
        // a read error.
        std::int64_t remaining = BinFile.Size();
        if (remaining == 0) {
            failure = "Empty  BIN file, nothing to convert";
            return false;
        }
        // More records than the 16-bit record count can say: refuse rather
        // than write a count that the tape does not hold.
        if (remaining > MaxPaperTapeImageSize) {
            failure = "BIN file too large for papertape, maximum " + std::to_string(MaxPaperTapeImageSize) + " bytes";
            return false;
        }
        std::int32_t address = selection_.StartAddr;
        std::int32_t TotalLineCount = 0;
        while (remaining > 0) {
            ++TotalLineCount;
            // An image of 50 bytes gives records of 24, 24 and 2.
            const auto TotalInLine = static_cast<std::int32_t>(std::min<std::int64_t>(remaining, BytesPerRecord));
            remaining -= TotalInLine;
            if (!WriteDataRecord(address, TotalInLine, failure))
                return false;
            address += TotalInLine;
            // One subtraction is enough, since a step is at most 24: 0xFFF0 + 24 = 0x10008 becomes
            // 0x0008, the address that the reader expects next.
            if (address > 0xFFFF)
                address -= 0x10000;
        }
        return WriteEndRecord(TotalLineCount);
    }

private:
    // Each record is built where it goes, in the tape's buffer.
    bool WriteDataRecord(std::int32_t address, std::int32_t TotalInLine, std::string& failure)
    {
        // Asks for the 61 characters of a full record even when the last one is shorter; Commit
        // gets the length really used. A null line returns without a failure text, as
        // ConversionBody allows for a failed write.
        char* const line = PaperTapeFile.Room(DataRecordLength(BytesPerRecord));
        if (line == nullptr)
            return false;
        const auto wanted = static_cast<std::size_t>(TotalInLine);
        const std::size_t read = std::min(BinFile.Buffered(wanted), wanted);
        const auto* data = reinterpret_cast<const std::uint8_t*>(BinFile.Next());
        // The sum begins with the count and both address bytes: 3 bytes at 0x0200 start it at 3 +
        // 0 + 2 = 5.
        std::int32_t CheckSum = TotalInLine + address % 256 + (address / 256) % 256;
        char* out = line;
        *out++ = RecordMark;
        out = PutHex2(out, static_cast<std::uint8_t>(TotalInLine));
        out = PutHex4(out, address);
        out = hexrun::PutHexBytes(out, data, read, CheckSum);
        BinFile.Skip(read);
        // The record so far stays on the tape, as it would if it were
        // written character by character.
        if (read < wanted) {
            failure = "Error reading file " + selection_.InputFileName;
            PaperTapeFile.Commit(static_cast<std::size_t>(out - line));
            return false;
        }
        out = PutHex4(out, CheckSum);
        *out++ = '\r';
        *out++ = '\n';
        PaperTapeFile.Commit(static_cast<std::size_t>(out - line));
        return true;
    }

    // The zero count tells the reader that this is the end record. After 300 records, 0x012C, it
    // reads ;00012C002D, the checksum being 44 + 1 = 45. No line end follows it.
    bool WriteEndRecord(std::int32_t TotalLineCount)
    {
        char* const line = PaperTapeFile.Room(DataRecordLength(0));
        if (line == nullptr)
            return false;
        char* out = line;
        *out++ = RecordMark;
        out = PutHex2(out, 0);
        out = PutHex4(out, TotalLineCount);
        out = PutHex4(out, TotalLineCount % 256 + TotalLineCount / 256);
        PaperTapeFile.Commit(static_cast<std::size_t>(out - line));
        return true;
    }

    const SelectionState& selection_;
    InputByteFile& BinFile;
    OutputByteFile& PaperTapeFile;
};

std::string PaperTapeCreateFailure(const std::string& path, int)
{
    return "Error opening file " + path;
}

}  // namespace

ConversionOutcome ConvertToPaperTape(const SelectionState& selection, Reporter& reporter)
{
    reporter.AppendLog("Converting to papertape");
    ConversionOutcome outcome;
    outcome.finished = RunConversion(selection, reporter, FileMode::ReadRegularFile, PaperTapeCreateFailure,
                                     [&selection](InputByteFile& image, OutputByteFile& tape, std::string& failure) {
                                         return PaperTapeWriter(selection, image, tape).WriteTape(failure);
                                     });
    if (outcome.finished)
        reporter.AppendLog("Converting to papertape finished");
    return outcome;
}

}  // namespace zelto
