#include "converttopapertape.h"

#include "bufferedfile.h"
#include "hexcoding.h"

#include <algorithm>
#include <string>

namespace zelto {

namespace {

constexpr std::int64_t BytesPerRecord = 24;

class PaperTapeWriter {
public:
    PaperTapeWriter(const SelectionState& selection, Reporter& reporter)
        : selection_(selection), reporter_(reporter)
    {
    }

    void Run()
    {
        reporter_.AppendLog("Converting to papertape");
        if (!OpenBinRead())
            return;
        if (!OpenPaperTapeWrite()) {
            BinFile.Close();
            return;
        }
        const bool written = WriteTape() && FlushPaperTape();
        PaperTapeFile.Close();
        BinFile.Close();
        if (written)
            reporter_.AppendLog("Converting to papertape finished");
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

    bool WritePaperTapeByte(char B)
    {
        if (PaperTapeFile.WriteByte(static_cast<std::uint8_t>(B)))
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

    bool WriteHexByte(std::uint8_t value)
    {
        char low = 0;
        char high = 0;
        ConvertToHex(low, high, value);
        return WritePaperTapeByte(high) && WritePaperTapeByte(low);
    }

    bool WriteHex4(std::int32_t value)
    {
        Hex4T hex4{};
        ConvertLongToHex(value, hex4);
        return std::all_of(hex4.begin(), hex4.end(), [this](char digit) { return WritePaperTapeByte(digit); });
    }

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
            std::int32_t CheckSum = TotalInLine + address % 256 + (address / 256) % 256;
            if (!WritePaperTapeByte(';') || !WriteHexByte(static_cast<std::uint8_t>(TotalInLine)) ||
                !WriteHex4(address))
                return false;
            address += TotalInLine;
            if (address > 0xFFFF)
                address -= 0x10000;
            for (std::int32_t i = 0; i < TotalInLine; ++i) {
                std::uint8_t data = 0;
                if (!BinFile.ReadByte(data)) {
                    reporter_.ShowMessage("Error reading file " + selection_.InputFileName);
                    return false;
                }
                CheckSum += data;
                if (!WriteHexByte(data))
                    return false;
            }
            if (!WriteHex4(CheckSum) || !WritePaperTapeByte('\r') || !WritePaperTapeByte('\n'))
                return false;
        }
        return WritePaperTapeByte(';') && WritePaperTapeByte('0') && WritePaperTapeByte('0') &&
               WriteHex4(TotalLineCount) && WriteHex4(TotalLineCount % 256 + TotalLineCount / 256);
    }

    const SelectionState& selection_;
    Reporter& reporter_;
    InputByteFile BinFile;
    OutputByteFile PaperTapeFile;
};

}  // namespace

void ConvertToPaperTape(const SelectionState& selection, Reporter& reporter)
{
    PaperTapeWriter(selection, reporter).Run();
}

}  // namespace zelto
