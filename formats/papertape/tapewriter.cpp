#include "formats/papertape/tapewriter.h"

#include "files/filemessages.h"
#include "formats/hexrun.h"
#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

namespace {

// A run of the image's bytes and the address of its first.
struct TapeRun {
    std::int32_t address;
    std::int64_t size;
};

class PaperTapeWriter {
public:
    // The names stand for the image and the tape in the messages.
    PaperTapeWriter(const std::string& imageName, const std::string& tapeName, std::int32_t StartAddr,
                    InputByteFile& image, OutputByteFile& tape)
        : imageName_(imageName), tapeName_(tapeName), StartAddr_(StartAddr), BinFile(image), PaperTapeFile(tape)
    {
    }

    bool WriteTape(std::string& failure)
    {
        const std::int64_t size = BinFile.Size();
        if (size == 0) {
            failure = EmptyImageFailure;
            return false;
        }
        // More records than the 16-bit record count can say: refuse rather
        // than write a count that the tape does not hold.
        if (size > MaxPaperTapeImageSize) {
            failure = "BIN file too large for papertape, maximum " + std::to_string(MaxPaperTapeImageSize) + " bytes";
            return false;
        }
        const TapeRun whole{StartAddr_, size};
        return WriteRuns({&whole, 1}, failure);
    }

    // The image's bytes in runs, each numbered from its own address, then
    // one end record that counts the records of them all.
    bool WriteRuns(std::span<const TapeRun> runs, std::string& failure)
    {
        std::int32_t TotalLineCount = 0;
        for (const TapeRun& run : runs) {
            std::int32_t address = run.address;
            std::int64_t remaining = run.size;
            while (remaining > 0) {
                ++TotalLineCount;
                const auto TotalInLine = static_cast<std::int32_t>(std::min<std::int64_t>(remaining, BytesPerRecord));
                remaining -= TotalInLine;
                if (!WriteDataRecord(address, TotalInLine, failure))
                    return false;
                address += TotalInLine;
                if (address > 0xFFFF)
                    address -= 0x10000;
            }
        }
        return WriteEndRecord(TotalLineCount, failure);
    }

private:
    // Writes the characters of one record, at most length of them, to the
    // tape. Each record is built where it goes: build puts the characters
    // in the tape's buffer from the position it is given and returns where
    // they end. False, with the run's message in failure, once writing the
    // tape has failed.
    template <typename Build>
    bool WritePaperTapeRecord(std::size_t length, std::string& failure, Build build)
    {
        char* const line = PaperTapeFile.Room(length);
        if (line == nullptr) {
            failure = WriteFailure(tapeName_);
            return false;
        }
        PaperTapeFile.Commit(static_cast<std::size_t>(build(line) - line));
        return true;
    }

    bool WriteDataRecord(std::int32_t address, std::int32_t TotalInLine, std::string& failure)
    {
        const auto wanted = static_cast<std::size_t>(TotalInLine);
        std::size_t read = 0;
        const bool written = WritePaperTapeRecord(DataRecordLength(BytesPerRecord), failure, [&](char* out) {
            read = std::min(BinFile.Buffered(wanted), wanted);
            const auto* data = reinterpret_cast<const std::uint8_t*>(BinFile.Next());
            std::int32_t CheckSum = TotalInLine + address % 256 + (address / 256) % 256;
            *out++ = RecordMark;
            out = PutHex2(out, static_cast<std::uint8_t>(TotalInLine));
            out = PutHex4(out, address);
            out = hexrun::PutHexBytes(out, data, read, CheckSum);
            BinFile.Skip(read);
            // The record so far stays on the tape, as it would if it were
            // written character by character.
            if (read < wanted)
                return out;
            out = PutHex4(out, CheckSum);
            *out++ = '\r';
            *out++ = '\n';
            return out;
        });
        if (written && read < wanted) {
            failure = ReadFailure(imageName_);
            return false;
        }
        return written;
    }

    bool WriteEndRecord(std::int32_t TotalLineCount, std::string& failure)
    {
        return WritePaperTapeRecord(DataRecordLength(0), failure, [TotalLineCount](char* out) {
            *out++ = RecordMark;
            out = PutHex2(out, 0);
            out = PutHex4(out, TotalLineCount);
            return PutHex4(out, TotalLineCount % 256 + TotalLineCount / 256);
        });
    }

    const std::string& imageName_;
    const std::string& tapeName_;
    const std::int32_t StartAddr_;
    InputByteFile& BinFile;
    OutputByteFile& PaperTapeFile;
};

}  // namespace

bool WritePaperTape(const std::string& imageName, const std::string& tapeName, std::int32_t startAddr,
                    InputByteFile& image, OutputByteFile& tape, std::string& failure)
{
    return PaperTapeWriter(imageName, tapeName, startAddr, image, tape).WriteTape(failure);
}

bool WritePaperTapeText(std::span<const std::uint8_t> image, std::int32_t startAddr, const std::string& name,
                        std::string& tape, std::string& failure)
{
    InputByteFile BinFile;
    BinFile.OpenBytes(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    OutputByteFile PaperTapeFile;
    PaperTapeFile.CreateInMemory(tape);
    const bool written = PaperTapeWriter(name, name, startAddr, BinFile, PaperTapeFile).WriteTape(failure);
    PaperTapeFile.Close();
    BinFile.Close();
    return written;
}

bool WritePaperTapeText(const MemoryImage& image, const std::string& name, std::string& tape, std::string& failure)
{
    if (image.Empty()) {
        failure = EmptyImageFailure;
        return false;
    }
    std::string bytes;
    std::vector<TapeRun> runs;
    for (const MemoryBlock& block : image.Blocks()) {
        runs.push_back({block.address, static_cast<std::int64_t>(block.bytes.size())});
        bytes.append(block.bytes.begin(), block.bytes.end());
    }
    InputByteFile BinFile;
    BinFile.OpenBytes(bytes);
    OutputByteFile PaperTapeFile;
    PaperTapeFile.CreateInMemory(tape);
    const bool written = PaperTapeWriter(name, name, 0, BinFile, PaperTapeFile).WriteRuns(runs, failure);
    PaperTapeFile.Close();
    BinFile.Close();
    return written;
}

bool WritePaperTapeRecords(const MemoryImage& image, const std::string& name, PaperTapeRecords& records,
                           std::string& failure)
{
    std::string tape;
    if (!WritePaperTapeText(image, name, tape, failure))
        return false;
    // The writer's records in order: each block's full ones, then the rest
    // of it, each with its line end; the end record last, without one.
    std::size_t at = 0;
    for (const MemoryBlock& block : image.Blocks()) {
        for (std::size_t offset = 0; offset < block.bytes.size(); offset += BytesPerRecord) {
            PaperTapeRecord record;
            record.count = static_cast<int>(std::min<std::size_t>(BytesPerRecord, block.bytes.size() - offset));
            record.address = static_cast<std::uint16_t>((block.address + offset) & 0xFFFF);
            const std::size_t length = DataRecordLength(static_cast<std::size_t>(record.count));
            record.text = tape.substr(at, length - 2);
            at += length;
            records.data.push_back(std::move(record));
        }
    }
    records.end = tape.substr(at);
    return true;
}

}  // namespace zelto
