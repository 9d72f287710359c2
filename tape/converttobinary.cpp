/*
 * Decodes a paper tape into the data bytes it carries. Run opens both files, lets ReadRecords take
 * the tape apart and flushes the output. Characters come through GetPaperByte, which drops noise,
 * and GetHexNumber pairs them into bytes and keeps the running checksum. The step that fails shows
 * the message and returns false, and its callers pass that up without a second message. Data is
 * written as it is decoded, so a tape rejected halfway can leave a partial output file.
 */
#include "converttobinary.h"

#include "bufferedfile.h"
#include "hexcoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelto {

namespace {

// Everything else on a tape (line ends, blanks, NULs, lower-case letters)
// is noise that the reader steps over. A table, since every character of a
// tape is looked up here.
constexpr std::array<bool, 256> IsSignificant = [] {
    std::array<bool, 256> table{};
    // Letters G to Z count as significant although they are no hex digits, so that they end in an
    // error message instead of being skipped like noise.
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = c == ';' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    return table;
}();

class PaperTapeReader {
public:
    PaperTapeReader(const SelectionState& selection, Reporter& reporter)
        : selection_(selection), reporter_(reporter)
    {
    }

    ConversionOutcome Run()
    {
        ConversionOutcome outcome;
        if (!OpenPaperTapeRead())
            return outcome;
        if (!OpenBinWrite()) {
            PaperTapeFile.Close();
            return outcome;
        }
        const bool tapeRead = ReadRecords();
        if (tapeRead)
            outcome.tapeStartAddr = TapeStartAddr;
        // Flushing before Close lets a refused write show its message and keeps the success lines
        // out of the log.
        const bool read = tapeRead && FlushBin();
        PaperTapeFile.Close();
        BinFile.Close();
        if (!read)
            return outcome;
        reporter_.AppendLog("Start address in " + selection_.InputFileName + " is " + Hex4Text(TapeStartAddr));
        reporter_.AppendLog("Converting to binary finished");
        outcome.finished = true;
        return outcome;
    }

private:
    bool OpenPaperTapeRead()
    {
        if (PaperTapeFile.Open(selection_.InputFileName))
            return true;
        reporter_.ShowMessage("Error opening file " + selection_.InputFileName);
        return false;
    }

    bool OpenBinWrite()
    {
        int errorNumber = 0;
        if (BinFile.Create(selection_.OutputFileName, errorNumber))
            return true;
        reporter_.ShowMessage("Error " + std::to_string(errorNumber) + " opening file " + selection_.OutputFileName);
        return false;
    }

    // Running out of tape is an error here, since each caller still needs a character: a complete
    // tape stops at its end record, after which nothing more is read.
    bool GetPaperByte(char& c)
    {
        std::uint8_t byte = 0;
        do {
            if (!PaperTapeFile.ReadByte(byte)) {
                reporter_.ShowMessage("Error reading or invalid character in file " + selection_.InputFileName);
                return false;
            }
        } while (!IsSignificant[byte]);
        c = static_cast<char>(byte);
        return true;
    }

    bool GetHexNumber(bool Check, std::uint8_t& number)
    {
        char high = 0;
        char low = 0;
        if (!GetPaperByte(high) || !GetPaperByte(low))
            return false;
        if (!PackHex(low, high, number)) {
            reporter_.ShowMessage("Invalid non-hex character in file " + selection_.InputFileName);
            return false;
        }
        // The checksum fields themselves are read with Check false, so they do not count towards
        // the sum they are compared with.
        if (Check)
            CheckSum += number;
        return true;
    }

    bool GetLongHexNumber(bool Check, std::int32_t& number)
    {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        if (!GetHexNumber(Check, high) || !GetHexNumber(Check, low))
            return false;
        // High byte first: the digits 1234 give 18 * 256 + 52 = 4660.
        number = high * 256 + low;
        return true;
    }

    bool WriteBinByte(std::uint8_t byte)
    {
        if (BinFile.WriteByte(byte))
            return true;
        ShowWriteError();
        return false;
    }

    bool FlushBin()
    {
        if (BinFile.Flush())
            return true;
        ShowWriteError();
        return false;
    }

    void ShowWriteError() { reporter_.ShowMessage("Error writing to file " + selection_.OutputFileName); }

    // Takes records until one has a data count of zero. A data record holds mark, count, address,
    // data and checksum; the end record holds mark, zero count, number of data records and
    // checksum. Returns true only after a valid end record.
    bool ReadRecords()
    {
        std::int32_t TotalLines = 0;
        std::int32_t CStartAddr = 0;
        bool MoreRecords = true;
        while (MoreRecords) {
            CheckSum = 0;
            char mark = 0;
            if (!GetPaperByte(mark))
                return false;
            if (mark != ';') {
                reporter_.ShowMessage("Record start expected in papertape");
                return false;
            }
            std::uint8_t TotalInLine = 0;
            if (!GetHexNumber(true, TotalInLine))
                return false;
            std::int32_t ReadCheckSum = 0;
            if (TotalInLine == 0) {
                std::int32_t ReadLines = 0;
                if (!GetLongHexNumber(true, ReadLines))
                    return false;
                if (ReadLines != TotalLines) {
                    reporter_.ShowMessage("Error in number of records in papertape");
                    return false;
                }
                if (!GetLongHexNumber(false, ReadCheckSum))
                    return false;
                // No mask is needed here: a zero count plus two bytes sums to at most 510.
                if (ReadCheckSum != CheckSum) {
                    reporter_.ShowMessage("Checksum error in papertape");
                    return false;
                }
                MoreRecords = false;
                continue;
            }
            std::int32_t LStartAddr = 0;
            if (!GetLongHexNumber(true, LStartAddr))
                return false;
            if (TotalLines == 0) {
                // The first record may start at any address; from then on CStartAddr holds the
                // address that the next record has to carry.
                TapeStartAddr = CStartAddr = LStartAddr;
            } else if (CStartAddr != LStartAddr) {
                reporter_.ShowMessage("No continous start address in line " + std::to_string(TotalLines));
                return false;
            }
            for (int i = 0; i < TotalInLine; ++i) {
                std::uint8_t data = 0;
                if (!GetHexNumber(true, data) || !WriteBinByte(data))
                    return false;
            }
            if (!GetLongHexNumber(false, ReadCheckSum))
                return false;
            // The field holds 16 bits; a 255-byte record can sum to more.
            if (ReadCheckSum != (CheckSum & 0xFFFF)) {
                reporter_.ShowMessage("Checksum error in " + selection_.InputFileName);
                return false;
            }
            ++TotalLines;
            // Addresses run on from 0x0000 past 0xFFFF, as the writer numbers them.
            CStartAddr = (CStartAddr + TotalInLine) % 0x10000;
        }
        return true;
    }

    const SelectionState& selection_;
    Reporter& reporter_;
    InputByteFile PaperTapeFile;
    OutputByteFile BinFile;
    std::int32_t CheckSum = 0;
    std::int32_t TapeStartAddr = 0;
};

}  // namespace

ConversionOutcome ConvertToBinary(const SelectionState& selection, Reporter& reporter)
{
    return PaperTapeReader(selection, reporter).Run();
}

}  // namespace zelto
