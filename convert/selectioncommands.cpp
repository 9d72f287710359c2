#include "convert/selectioncommands.h"

#include "convert/converttobinary.h"
#include "convert/converttopapertape.h"
#include "convert/imageconversion.h"
#include "convert/lookalike.h"
#include "files/nativefile.h"
#include "formats/filekinds.h"

namespace zelto {

void SelectInputFile(SelectionState& selection, const std::string& path, Reporter& reporter)
{
    reporter.AppendLog("Input file is " + path);
    selection.InputExtension = TypeTagOf(path);
    selection.InputFileName = path;
    reporter.AppendLog(std::string("Input type set to ") + KindOfTag(selection.InputExtension).typeName);
}

void SelectOutputFile(SelectionState& selection, const std::string& path, Reporter& reporter)
{
    reporter.AppendLog("Output file" + path);
    selection.OutputExtension = TypeTagOf(path);
    selection.OutputFileName = path;
    reporter.AppendLog(std::string("Output type set to ") + KindOfTag(selection.OutputExtension).typeName);
}

ConversionOutcome ConvertSelection(const SelectionState& selection, Reporter& reporter, const ConversionOptions& options)
{
    const FileKind input = KindOfTag(selection.InputExtension).kind;
    const FileKind output = KindOfTag(selection.OutputExtension).kind;
    if (selection.InputExtension.empty() || selection.OutputExtension.empty()) {
        reporter.ShowMessage("Please select input and output files");
        return {};
    }
    // Two extensions of one kind (.wav and .flac, .hex and .ihx) are still
    // one kind; a raw binary with another extension is the other side of a
    // tape.
    if (selection.InputExtension == selection.OutputExtension || (input == output && input != FileKind::Binary)) {
        reporter.ShowMessage("Input and output tyep should be different, nothing to convert");
        return {};
    }
    // Creating the output would empty the input before a byte of it is read.
    if (IsSameFile(selection.InputFileName, selection.OutputFileName)) {
        reporter.ShowMessage("Input and output are the same file, nothing to convert");
        return {};
    }
    if (input == FileKind::Binary) {
        if (const std::optional<std::string> note = LookAlikeNote(selection.InputFileName))
            reporter.Warn(*note);
    }
    // A raw binary and a tape go between each other as a stream, a record
    // at a time; every other pair meets in a memory image.
    // A fill asks for the tape's blocks as one run, which the stream
    // cannot give.
    if (input == FileKind::PaperTape && output == FileKind::Binary && !options.fill)
        return ConvertToBinary(selection, reporter);
    if (input == FileKind::Binary && (output == FileKind::Binary || output == FileKind::PaperTape))
        return ConvertToPaperTape(selection, reporter);
    return ConvertImage(selection, options, reporter);
}

}  // namespace zelto
