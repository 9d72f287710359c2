#include "tapeimage.h"

#include "bufferedfile.h"
#include "converttobinary.h"
#include "converttopapertape.h"
#include "filemessages.h"
#include "papertapeformat.h"
#include "scratchfolder.h"
#include "selectioncommands.h"

#include <fstream>
#include <iterator>

namespace zelto::link {

namespace {

SelectionState Conversion(const std::string& input, const std::string& output, std::int32_t startAddr = DefaultStartAddr)
{
    return SelectionState{input, TypeTagOf(input), output, TypeTagOf(output), startAddr};
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream out(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::uint8_t FieldByte(const std::string& text, std::size_t at)
{
    std::uint8_t byte = 0;
    ParseHex2(text[at], text[at + 1], byte);
    return byte;
}

// The records of a tape that the engine has just written and read back.
void SplitRecords(const std::string& tape, TapeImage& image)
{
    std::size_t at = 0;
    while (at < tape.size()) {
        std::size_t end = tape.find("\r\n", at);
        if (end == std::string::npos)
            end = tape.size();
        TapeRecord record;
        record.text = tape.substr(at, end - at);
        record.count = FieldByte(record.text, 1);
        record.address = static_cast<std::uint16_t>(FieldByte(record.text, 3) * 256 + FieldByte(record.text, 5));
        if (record.count == 0)
            image.endRecord = record.text;
        else
            image.records.push_back(std::move(record));
        at = end + 2;
    }
}

}  // namespace

std::string RecordsText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

std::string RangeText(std::uint16_t from, std::size_t count)
{
    std::string text = "$";
    text += Hex4Text(from);
    text += "-$";
    text += Hex4Text(static_cast<std::int32_t>((from + count - 1) & 0xFFFF));
    return text;
}

std::optional<TapeImage> PrepareTape(const std::string& file, std::int32_t startAddr, Reporter& reporter)
{
    ScratchFolder scratch;
    const std::string tape = scratch.Path("load.pap");
    if (TypeTagOf(file) == PaperTape) {
        const std::string image = scratch.Path("given.bin");
        const ConversionOutcome given = ConvertToBinary(Conversion(file, image), reporter);
        if (!given.finished)
            return std::nullopt;
        startAddr = given.tapeStartAddr.value_or(DefaultStartAddr);
        if (!ConvertToPaperTape(Conversion(image, tape, startAddr), reporter).finished)
            return std::nullopt;
    } else if (!ConvertToPaperTape(Conversion(file, tape, startAddr), reporter).finished) {
        return std::nullopt;
    }
    // The memory the board must hold afterwards, as the reader takes it
    // from the very tape that is sent.
    const std::string image = scratch.Path("load.bin");
    const ConversionOutcome loaded = ConvertToBinary(Conversion(tape, image), reporter);
    if (!loaded.finished)
        return std::nullopt;
    TapeImage result;
    result.start = static_cast<std::uint16_t>(loaded.tapeStartAddr.value_or(startAddr));
    const std::string bytes = ReadWhole(image);
    result.bytes.assign(bytes.begin(), bytes.end());
    SplitRecords(ReadWhole(tape), result);
    return result;
}

std::optional<std::vector<std::uint8_t>> ReadDump(const std::string& dump, std::uint16_t from, Reporter& reporter)
{
    ScratchFolder scratch;
    const std::string tape = scratch.Path("dump.pap");
    const std::string image = scratch.Path("dump.bin");
    if (!WriteWhole(tape, dump)) {
        reporter.ShowMessage("Error writing to file " + tape);
        return std::nullopt;
    }
    const ConversionOutcome outcome = ConvertToBinary(Conversion(tape, image), reporter);
    if (!outcome.finished)
        return std::nullopt;
    if (outcome.tapeStartAddr != from) {
        reporter.ShowMessage("the dump starts at $" + Hex4Text(outcome.tapeStartAddr.value_or(0)) + " instead of $" +
                             Hex4Text(from));
        return std::nullopt;
    }
    const std::string bytes = ReadWhole(image);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool WriteImage(const std::vector<std::uint8_t>& bytes, std::uint16_t start, const std::string& output,
                Reporter& reporter)
{
    if (TypeTagOf(output) == PaperTape) {
        ScratchFolder scratch;
        const std::string image = scratch.Path("received.bin");
        if (!WriteWhole(image, std::string(bytes.begin(), bytes.end()))) {
            reporter.ShowMessage("Error writing to file " + image);
            return false;
        }
            return ConvertToPaperTape(Conversion(image, output, start), reporter).finished;
    }
    OutputByteFile file;
    int errorNumber = 0;
    if (!file.Create(output, errorNumber)) {
        reporter.ShowMessage(BinaryCreateFailure(output, errorNumber));
        return false;
    }
    const bool written = file.WriteBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size()) && file.Flush();
    file.Close();
    if (!written)
        reporter.ShowMessage("Error writing to file " + output);
    return written;
}

}  // namespace zelto::link
