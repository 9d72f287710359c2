/*
 * Streams a raw binary image into a paper tape through RunConversion, with WritePaperTape as the
 * body, which takes the start address from the selection. The outcome says only whether the run
 * finished; tapeStartAddr stays unset, since no tape is read here.
 */
#include "convert/converttopapertape.h"

#include "convert/conversionrun.h"
#include "files/bufferedfile.h"
#include "files/filemessages.h"
#include "formats/papertape/tapewriter.h"

#include <string>

namespace zelto {

namespace {

// An image needs its size, so a FIFO or a device can never be one; the
// open refuses them without waiting for a writer.
bool OpenBinRead(const SelectionState& selection, InputByteFile& BinFile, std::string& failure)
{
    return OpenConversionInput(selection, BinFile, FileMode::ReadRegularFile, failure);
}

bool OpenPaperTapeWrite(const SelectionState& selection, OutputByteFile& PaperTapeFile, std::string& failure)
{
    return CreateConversionOutput(selection, PaperTapeFile,
                                  TextCreateFailure, failure);
}

}  // namespace

ConversionOutcome ConvertToPaperTape(const SelectionState& selection, Reporter& reporter)
{
    // Logged before either file is opened, so this line comes ahead of any failure message, and a
    // log without the finishing line below belongs to a run that failed.
    reporter.AppendLog("Converting to papertape");
    ConversionOutcome outcome;
    outcome.finished =
        RunConversion(selection, reporter, OpenBinRead, OpenPaperTapeWrite,
                      [&selection](InputByteFile& BinFile, OutputByteFile& PaperTapeFile, std::string& failure) {
                          return WritePaperTape(selection.InputFileName, selection.OutputFileName,
                                                selection.StartAddr, BinFile, PaperTapeFile, failure);
                      });
    if (outcome.finished)
        reporter.AppendLog("Converting to papertape finished");
    return outcome;
}

}  // namespace zelto
