#include "converttopapertape.h"

#include "bufferedfile.h"
#include "hexcoding.h"

#include <algorithm>
#include <array>
#include <string>

namespace zelto {

namespace {

constexpr std::int64_t BytesPerRecord = 24;

// Mark, count, address, the data digits, checksum, CR LF.
constexpr std::size_t MaxRecordLength = 1 + 2 + 4 + 2 * BytesPerRecord + 4 + 2;

// A record of the tape is built in memory and written to the file in one
// piece; these put its fields at out and return the position after them.
char* PutHexByte(char* out, std::uint8_t value)
{
    ConvertToHex(out[1], out[0], value);
    return out + 2;
}

char* PutHex4(char* out, std::int32_t value)
{
    Hex4T hex4{};
    ConvertLongToHex(value, hex4);
    return std::copy(hex4.begin(), hex4.end(), out);
}

using RecordLine = std::array<char, MaxRecordLength>;

class PaperTapeWriter {
public:
    PaperTapeWriter(const SelectionState& selection, Reporter& reporter)
        : selection_(selection), reporter_(reporter)
    {
    }

    ConversionOutcome Run()
    {
        ConversionOutcome outcome;
        reporter_.AppendLog("Converting to papertape");
        if (!OpenBinRead())
            return outcome;
        if (!OpenPaperTapeWrite()) {
            BinFile.Close();
            return outcome;
        }
        outcome.finished = WriteTape() && FlushPaperTape();
        PaperTapeFile.Close();
        BinFile.Close();
        if (outcome.finished)
            reporter_.AppendLog("Converting to papertape finished");
        return outcome;
    }

private:
    bool OpenBinRead()
    {
        if (BinFile.Open(selection_.InputFileName))
            return true;
        reporter_.ShowMessage("Error opening file " + selection_.InputFileName);
        return false;
    }

    bool OpenPaperTapeWrite()
    {
        int errorNumber = 0;
        if (PaperTapeFile.Create(selection_.OutputFileName, errorNumber))
            return true;
        reporter_.ShowMessage("Error opening file " + selection_.OutputFileName);
        return false;
    }

    bool WritePaperTapeRecord(const RecordLine& line, const char* end)
    {
        if (PaperTapeFile.WriteBytes(line.data(), static_cast<std::size_t>(end - line.data())))
            return true;
        ShowWriteError();
        return false;
    }

    bool FlushPaperTape()
    {
        if (PaperTapeFile.Flush())
            return true;
        ShowWriteError();
        return false;
    }

    void ShowWriteError() { reporter_.ShowMessage("Error writing to file " + selection_.OutputFileName); }

    bool WriteTape()
    {
        std::int64_t remaining = BinFile.Size();
        if (remaining == 0) {
            reporter_.ShowMessage("Empty  BIN file, nothing to convert");
            return false;
        }
        // More records than the 16-bit record count can say: refuse rather
        // than write a count that the tape does not hold.
        if (remaining > MaxPaperTapeImageSize) {
            reporter_.ShowMessage("BIN file too large for papertape, maximum " +
                                  std::to_string(MaxPaperTapeImageSize) + " bytes");
            return false;
        }
        std::int32_t address = selection_.StartAddr;
        std::int32_t TotalLineCount = 0;
        while (remaining > 0) {
            ++TotalLineCount;
            const auto TotalInLine = static_cast<std::int32_t>(std::min(remaining, BytesPerRecord));
            remaining -= TotalInLine;
            if (!WriteDataRecord(address, TotalInLine))
                return false;
            address += TotalInLine;
            if (address > 0xFFFF)
                address -= 0x10000;
        }
        return WriteEndRecord(TotalLineCount);
    }

    bool WriteDataRecord(std::int32_t address, std::int32_t TotalInLine)
    {
        std::array<std::uint8_t, BytesPerRecord> data{};
        const std::size_t read = BinFile.ReadBytes(data.data(), static_cast<std::size_t>(TotalInLine));
        std::int32_t CheckSum = TotalInLine + address % 256 + (address / 256) % 256;
        RecordLine line;
        char* out = line.data();
        *out++ = ';';
        out = PutHexByte(out, static_cast<std::uint8_t>(TotalInLine));
        out = PutHex4(out, address);
        for (std::size_t i = 0; i < read; ++i) {
            CheckSum += data[i];
            out = PutHexByte(out, data[i]);
        }
        // The record so far stays on the tape, as it would if it were
        // written character by character.
        if (read < static_cast<std::size_t>(TotalInLine)) {
            if (WritePaperTapeRecord(line, out))
                reporter_.ShowMessage("Error reading file " + selection_.InputFileName);
            return false;
        }
        out = PutHex4(out, CheckSum);
        *out++ = '\r';
        *out++ = '\n';
        return WritePaperTapeRecord(line, out);
    }

    bool WriteEndRecord(std::int32_t TotalLineCount)
    {
        RecordLine line;
        char* out = line.data();
        *out++ = ';';
        out = PutHexByte(out, 0);
        out = PutHex4(out, TotalLineCount);
        out = PutHex4(out, TotalLineCount % 256 + TotalLineCount / 256);
        return WritePaperTapeRecord(line, out);
    }

    const SelectionState& selection_;
    Reporter& reporter_;
    InputByteFile BinFile;
    OutputByteFile PaperTapeFile;
};

}  // namespace

ConversionOutcome ConvertToPaperTape(const SelectionState& selection, Reporter& reporter)
{
    return PaperTapeWriter(selection, reporter).Run();
}

}  // namespace zelto
