#include "convert/selectioncommands.h"

#include "files/nativefile.h"
#include "formats/papertape/converttobinary.h"
#include "formats/papertape/converttopapertape.h"

namespace zelto {

namespace {

const char* TypeName(const std::string& tag)
{
    switch (KindOfTag(tag)) {
    case FileKind::PaperTape:
        return "Papertape";
    case FileKind::Recording:
        return "Cassette audio";
    case FileKind::MameCassette:
        return "MAME cassette";
    case FileKind::Binary:
        break;
    }
    return "Binary";
}

}  // namespace

std::string TypeTagOf(const std::string& path)
{
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart))
        return {};
    std::string tag = path.substr(dot + 1);
    for (char& c : tag) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return tag;
}

void SelectInputFile(SelectionState& selection, const std::string& path, Reporter& reporter)
{
    reporter.AppendLog("Input file is " + path);
    selection.InputExtension = TypeTagOf(path);
    selection.InputFileName = path;
    reporter.AppendLog(std::string("Input type set to ") + TypeName(selection.InputExtension));
}

void SelectOutputFile(SelectionState& selection, const std::string& path, Reporter& reporter)
{
    reporter.AppendLog("Output file" + path);
    selection.OutputExtension = TypeTagOf(path);
    selection.OutputFileName = path;
    reporter.AppendLog(std::string("Output type set to ") + TypeName(selection.OutputExtension));
}

ConversionOutcome ConvertSelection(const SelectionState& selection, Reporter& reporter, const CassetteOptions& cassette)
{
    const FileKind input = KindOfTag(selection.InputExtension);
    const FileKind output = KindOfTag(selection.OutputExtension);
    if (selection.InputExtension.empty() || selection.OutputExtension.empty()) {
        reporter.ShowMessage("Please select input and output files");
        return {};
    }
    // Recordings of two formats (.wav and .flac) are still one kind.
    if (selection.InputExtension == selection.OutputExtension ||
        (input == FileKind::Recording && output == FileKind::Recording)) {
        reporter.ShowMessage("Input and output tyep should be different, nothing to convert");
        return {};
    }
    // Creating the output would empty the input before a byte of it is read.
    if (IsSameFile(selection.InputFileName, selection.OutputFileName)) {
        reporter.ShowMessage("Input and output are the same file, nothing to convert");
        return {};
    }
    if (IsCassetteConversion(input, output))
        return ConvertCassette(selection, cassette, reporter);
    if (input == FileKind::PaperTape)
        return ConvertToBinary(selection, reporter);
    return ConvertToPaperTape(selection, reporter);
}

}  // namespace zelto
