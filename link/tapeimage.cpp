#include "tapeimage.h"

#include "bufferedfile.h"
#include "converttobinary.h"
#include "converttopapertape.h"
#include "filemessages.h"
#include "papertapeformat.h"
#include "scratchfolder.h"
#include "selectioncommands.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace zelto::link {

namespace {

SelectionState Conversion(const std::string& input, const std::string& output, std::int32_t startAddr = DefaultStartAddr)
{
    return SelectionState{input, TypeTagOf(input), output, TypeTagOf(output), startAddr};
}

// The board's address space: an image beyond it would overwrite its own
// start once its addresses wrap past FFFF.
constexpr std::size_t BoardMemoryBytes = 0x10000;
// ';', count, address and checksum.
constexpr std::size_t RecordFrameChars = 11;

std::string ReadFailure(const std::string& path)
{
    return "Error reading file " + path;
}

// The whole file, or nothing when it cannot be read to its end.
std::optional<std::string> ReadWhole(const std::string& path)
{
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    std::string bytes;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad() || !in.eof())
        return std::nullopt;
    return bytes;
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

// The records of a tape that the engine has just written and read back;
// false when one is not whole or the end record is missing.
bool SplitRecords(const std::string& tape, TapeImage& image)
{
    std::size_t at = 0;
    while (at < tape.size()) {
        std::size_t end = tape.find("\r\n", at);
        if (end == std::string::npos)
            end = tape.size();
        TapeRecord record;
        record.text = tape.substr(at, end - at);
        if (record.text.size() < RecordFrameChars || record.text[0] != ';' ||
            !std::all_of(record.text.begin() + 1, record.text.end(), CheckHex))
            return false;
        record.count = FieldByte(record.text, 1);
        record.address = static_cast<std::uint16_t>(FieldByte(record.text, 3) * 256 + FieldByte(record.text, 5));
        if (record.text.size() != RecordFrameChars + 2 * static_cast<std::size_t>(record.count))
            return false;
        if (record.count == 0)
            image.endRecord = record.text;
        else
            image.records.push_back(std::move(record));
        at = end + 2;
    }
    return !image.endRecord.empty();
}

// Passes the engine's messages on with the name of a scratch file
// replaced by what the user knows the content as.
class NamingReporter : public Reporter {
public:
    NamingReporter(Reporter& reporter, std::vector<std::string> paths, std::string name)
        : reporter_(reporter), paths_(std::move(paths)), name_(std::move(name))
    {
    }

    void AppendLog(const std::string& text) override { reporter_.AppendLog(Named(text)); }
    void ShowMessage(const std::string& text) override { reporter_.ShowMessage(Named(text)); }

private:
    std::string Named(std::string text) const
    {
        for (const std::string& path : paths_) {
            for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + name_.size()))
                text.replace(at, path.size(), name_);
        }
        return text;
    }

    Reporter& reporter_;
    std::vector<std::string> paths_;
    std::string name_;
};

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
    std::optional<TapeImage> result =
        ReadPreparedTape(tape, image, static_cast<std::uint16_t>(loaded.tapeStartAddr.value_or(startAddr)), reporter);
    if (result && result->bytes.size() > BoardMemoryBytes) {
        reporter.ShowMessage("the image in " + file + " is " + std::to_string(result->bytes.size()) +
                             " bytes, more than the board's 64 KiB of memory");
        return std::nullopt;
    }
    return result;
}

std::optional<TapeImage> ReadPreparedTape(const std::string& tape, const std::string& image, std::uint16_t start,
                                          Reporter& reporter)
{
    const std::optional<std::string> bytes = ReadWhole(image);
    if (!bytes) {
        reporter.ShowMessage(ReadFailure(image));
        return std::nullopt;
    }
    const std::optional<std::string> text = ReadWhole(tape);
    TapeImage result;
    result.start = start;
    result.bytes.assign(bytes->begin(), bytes->end());
    if (!text || !SplitRecords(*text, result)) {
        reporter.ShowMessage(ReadFailure(tape));
        return std::nullopt;
    }
    std::size_t held = 0;
    for (const TapeRecord& record : result.records)
        held += static_cast<std::size_t>(record.count);
    if (held != result.bytes.size()) {
        reporter.ShowMessage(ReadFailure(image));
        return std::nullopt;
    }
    return result;
}

std::optional<std::vector<std::uint8_t>> ReadDump(const std::string& dump, std::uint16_t from,
                                                  const std::string& name, Reporter& shown)
{
    ScratchFolder scratch;
    const std::string tape = scratch.Path("dump.pap");
    const std::string image = scratch.Path("dump.bin");
    NamingReporter reporter(shown, {tape, image}, name);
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
    const std::optional<std::string> bytes = ReadWhole(image);
    if (!bytes) {
        reporter.ShowMessage(ReadFailure(image));
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::optional<std::string> OutputCreateProblem(const std::string& output)
{
    namespace fs = std::filesystem;
    const fs::path path(std::u8string(output.begin(), output.end()));
    std::error_code ignored;
    int errorNumber = 0;
    if (output.empty()) {
        errorNumber = ENOENT;
    } else if (!path.has_filename() || fs::is_directory(path, ignored)) {
        errorNumber = EISDIR;
    } else {
        const fs::file_status folder = fs::status(path.has_parent_path() ? path.parent_path() : fs::path("."), ignored);
        if (!fs::exists(folder))
            errorNumber = ENOENT;
        else if (!fs::is_directory(folder))
            errorNumber = ENOTDIR;
    }
    if (errorNumber == 0)
        return std::nullopt;
    return TypeTagOf(output) == PaperTape ? OpenFailure(output) : BinaryCreateFailure(output, errorNumber);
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
