#include "formats/papertape/tapereader.h"

#include "formats/hexrun.h"
#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelto {

namespace {

// Everything else on a tape (line ends, blanks, NULs, lower-case letters)
// is noise that the reader steps over. A table, since every character of a
// tape is looked up here.
constexpr std::array<bool, 256> IsSignificant = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = c == RecordMark || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    return table;
}();

// The largest count a record can give: the reader takes what the writer
// never makes.
constexpr std::size_t MaxRecordBytes = 255;

class PaperTapeReader {
public:
    // tapeName stands for the tape in the messages.
    PaperTapeReader(const std::string& tapeName, InputByteFile& tape, OutputByteFile& image, std::string& failure)
        : tapeName_(tapeName), PaperTapeFile(tape), BinFile(image), failure_(failure)
    {
    }

    // Where each run of records that follow on starts: a record at another
    // address begins a new run instead of failing.
    struct Run {
        std::int32_t address;
        // Data bytes before it, and the records.
        std::size_t offset;
        std::int32_t record;
    };
    void TakeRuns(std::vector<Run>& runs) { runs_ = &runs; }

    // Reads records up to and including the end record; false at the first
    // failure. Nothing after the end record is read.
    bool ReadRecords()
    {
        while (MoreRecords) {
            switch (ReadCleanDataRecord()) {
            case Record::Read:
                continue;
            case Record::Failed:
                return false;
            case Record::NotClean:
                break;
            }
            CheckSum = 0;
            char mark = 0;
            if (!GetPaperByte(mark))
                return false;
            if (mark != RecordMark)
                return Fail("Record start expected in papertape");
            std::uint8_t TotalInLine = 0;
            if (!GetHexNumber(true, TotalInLine))
                return false;
            // A zero count marks the end record.
            const bool recordRead = TotalInLine == 0 ? ReadEndRecord() : ReadDataRecord(TotalInLine);
            if (!recordRead)
                return false;
        }
        return true;
    }

    std::int32_t TapeStartAddr = 0;

private:
    enum class Record { Read, Failed, NotClean };

    bool Fail(std::string message)
    {
        failure_ = std::move(message);
        return false;
    }

    bool GetPaperByte(char& c)
    {
        std::uint8_t byte = 0;
        do {
            if (!PaperTapeFile.ReadByte(byte))
                return Fail("Error reading or invalid character in file " + tapeName_);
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
        if (!ParseHex2(high, low, number))
            return Fail("Invalid non-hex character in file " + tapeName_);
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
        number = high * 256 + low;
        return true;
    }

    // The rest of a data record of TotalInLine bytes, after its count.
    bool ReadDataRecord(std::uint8_t TotalInLine)
    {
        std::int32_t LStartAddr = 0;
        if (!GetLongHexNumber(true, LStartAddr) || !CheckContinuity(LStartAddr))
            return false;
        for (int i = 0; i < TotalInLine; ++i) {
            std::uint8_t data = 0;
            if (!GetHexNumber(true, data))
                return false;
            if (!BinFile.WriteByte(data))
                return false;
        }
        std::int32_t ReadCheckSum = 0;
        return GetLongHexNumber(false, ReadCheckSum) && AcceptDataRecord(TotalInLine, ReadCheckSum);
    }

    // The rest of the end record, after its zero count.
    bool ReadEndRecord()
    {
        std::int32_t ReadLines = 0;
        if (!GetLongHexNumber(true, ReadLines))
            return false;
        if (ReadLines != TotalLines)
            return Fail("Error in number of records in papertape");
        std::int32_t ReadCheckSum = 0;
        if (!GetLongHexNumber(false, ReadCheckSum))
            return false;
        if (ReadCheckSum != CheckSum)
            return Fail("Checksum error in papertape");
        MoreRecords = false;
        return true;
    }

    bool CheckContinuity(std::int32_t LStartAddr)
    {
        if (TotalLines == 0) {
            TapeStartAddr = CStartAddr = LStartAddr;
        } else if (CStartAddr != LStartAddr) {
            if (runs_ == nullptr)
                return Fail("No continous start address in line " + std::to_string(TotalLines));
            CStartAddr = LStartAddr;
        } else {
            return true;
        }
        if (runs_ != nullptr)
            runs_->push_back({LStartAddr, bytesRead_, TotalLines});
        return true;
    }

    bool AcceptDataRecord(std::uint8_t TotalInLine, std::int32_t ReadCheckSum)
    {
        // The field holds 16 bits; a 255-byte record can sum to more.
        if (ReadCheckSum != (CheckSum & 0xFFFF))
            return Fail("Checksum error in " + tapeName_);
        ++TotalLines;
        bytesRead_ += TotalInLine;
        // Addresses run on from 0x0000 past 0xFFFF, as the writer numbers them.
        CStartAddr = (CStartAddr + TotalInLine) % 0x10000;
        return true;
    }

    // Most tapes are the writer's own: records of digits, noise only
    // between them. Such a data record is read straight from the buffer,
    // with one check for all its digits. Anything else (noise inside the
    // record, a wrong digit, the end record, a record that the end of the
    // tape cuts) is left to the character-by-character reading above,
    // which then finds exactly what this one stepped back from.
    Record ReadCleanDataRecord()
    {
        constexpr std::size_t headerLength = 1 + 2 + 4;
        if (!SkipNoise() || PaperTapeFile.Buffered(headerLength) < headerLength)
            return Record::NotClean;
        const auto* record = reinterpret_cast<const unsigned char*>(PaperTapeFile.Next());
        std::uint8_t TotalInLine = 0;
        std::uint8_t addressHigh = 0;
        std::uint8_t addressLow = 0;
        if (record[0] != RecordMark || !ParseHex2(record[1], record[2], TotalInLine) || TotalInLine == 0 ||
            !ParseHex2(record[3], record[4], addressHigh) || !ParseHex2(record[5], record[6], addressLow)) {
            return Record::NotClean;
        }
        const std::size_t length = headerLength + 2 * std::size_t{TotalInLine} + 4;
        if (PaperTapeFile.Buffered(length) < length)
            return Record::NotClean;
        // The buffer may have moved.
        record = reinterpret_cast<const unsigned char*>(PaperTapeFile.Next());
        // The bytes go straight to the output's buffer, there for good
        // only once the record has passed.
        auto* data = reinterpret_cast<std::uint8_t*>(BinFile.Room(MaxRecordBytes));
        if (data == nullptr)
            return Record::NotClean;
        const unsigned char* in = record + headerLength;
        std::int32_t sum = TotalInLine + addressHigh + addressLow;
        if (!hexrun::ParseHexBytes(in, TotalInLine, data, sum))
            return Record::NotClean;
        in += 2 * std::size_t{TotalInLine};
        std::uint8_t sumHigh = 0;
        std::uint8_t sumLow = 0;
        if (!ParseHex2(in[0], in[1], sumHigh) || !ParseHex2(in[2], in[3], sumLow))
            return Record::NotClean;
        PaperTapeFile.Skip(length);
        CheckSum = sum;
        if (!CheckContinuity(addressHigh * 256 + addressLow))
            return Record::Failed;
        BinFile.Commit(TotalInLine);
        return AcceptDataRecord(TotalInLine, sumHigh * 256 + sumLow) ? Record::Read : Record::Failed;
    }

    // Steps over noise in the buffer; false when the buffer runs out first.
    bool SkipNoise()
    {
        while (PaperTapeFile.Buffered(1) > 0) {
            if (IsSignificant[static_cast<unsigned char>(*PaperTapeFile.Next())])
                return true;
            PaperTapeFile.Skip(1);
        }
        return false;
    }

    const std::string& tapeName_;
    InputByteFile& PaperTapeFile;
    OutputByteFile& BinFile;
    std::string& failure_;
    std::int32_t CheckSum = 0;
    std::int32_t TotalLines = 0;
    std::int32_t CStartAddr = 0;
    bool MoreRecords = true;
    std::vector<Run>* runs_ = nullptr;
    std::size_t bytesRead_ = 0;
};

}  // namespace

bool ReadPaperTape(const std::string& tapeName, InputByteFile& tape, OutputByteFile& image,
                   std::int32_t& startAddr, std::string& failure)
{
    PaperTapeReader reader(tapeName, tape, image, failure);
    if (!reader.ReadRecords())
        return false;
    startAddr = reader.TapeStartAddr;
    return true;
}

namespace {

// Reads tape as the conversion reads a file, its data bytes into bytes;
// with runs, records at any address, each run of them noted there.
bool ReadTapeText(std::string_view tape, const std::string& name, std::string& bytes, std::int32_t& startAddr,
                  std::vector<PaperTapeReader::Run>* runs, std::string& failure)
{
    InputByteFile PaperTapeFile;
    PaperTapeFile.OpenBytes(tape);
    OutputByteFile BinFile;
    BinFile.CreateInMemory(bytes);
    PaperTapeReader reader(name, PaperTapeFile, BinFile, failure);
    if (runs != nullptr)
        reader.TakeRuns(*runs);
    const bool read = reader.ReadRecords();
    BinFile.Close();
    PaperTapeFile.Close();
    startAddr = reader.TapeStartAddr;
    return read;
}

}  // namespace

bool ReadPaperTapeText(std::string_view tape, const std::string& name, TapeContents& contents, std::string& failure)
{
    std::string image;
    if (!ReadTapeText(tape, name, image, contents.startAddr, nullptr, failure))
        return false;
    contents.image.assign(image.begin(), image.end());
    return true;
}

bool ReadPaperTapeText(std::string_view tape, const std::string& name, MemoryImage& image, std::string& failure)
{
    std::string bytes;
    std::int32_t startAddr = 0;
    std::vector<PaperTapeReader::Run> runs;
    if (!ReadTapeText(tape, name, bytes, startAddr, &runs, failure))
        return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::size_t end = i + 1 < runs.size() ? runs[i + 1].offset : bytes.size();
        const std::string origin = name + " record " + std::to_string(runs[i].record + 1);
        const std::uint16_t address = static_cast<std::uint16_t>(runs[i].address);
        if (std::optional<std::string> overlap = image.Add(address, data + runs[i].offset, end - runs[i].offset, origin)) {
            failure = *overlap;
            return false;
        }
    }
    return true;
}

}  // namespace zelto
