/*
 * Streams a paper tape into a raw binary file through RunConversion, with ReadPaperTape as the
 * body that moves the bytes. RunConversion returns only a bool, so the lambda passes the start
 * address out through the captured outcome. The closing log lines follow only when reading,
 * writing and closing have all gone through.
 */
#include "convert/converttobinary.h"

#include "convert/conversionrun.h"
#include "files/bufferedfile.h"
#include "files/filemessages.h"
#include "formats/hextext.h"
#include "formats/papertape/tapereader.h"

#include <cstdint>
#include <string>

namespace zelto {

namespace {

// A FIFO does as a tape: the reader needs no size.
bool OpenPaperTapeRead(const SelectionState& selection, InputByteFile& PaperTapeFile, std::string& failure)
{
    return OpenConversionInput(selection, PaperTapeFile, FileMode::Read, failure);
}

bool OpenBinWrite(const SelectionState& selection, OutputByteFile& BinFile, std::string& failure)
{
    return CreateConversionOutput(selection, BinFile, BinaryCreateFailure, failure);
}

}  // namespace

ConversionOutcome ConvertToBinary(const SelectionState& selection, Reporter& reporter)
{
    ConversionOutcome outcome;
    const bool finished =
        RunConversion(selection, reporter, OpenPaperTapeRead, OpenBinWrite,
                      [&](InputByteFile& PaperTapeFile, OutputByteFile& BinFile, std::string& failure) {
                          std::int32_t startAddr = 0;
                          if (!ReadPaperTape(selection.InputFileName, PaperTapeFile, BinFile, startAddr, failure))
                              return false;
                          // Set before the output is closed, so the address is still returned when
                          // the last write fails and finished stays false.
                          outcome.tapeStartAddr = startAddr;
                          return true;
                      });
    if (finished) {
        // A finished run means the body returned true, so tapeStartAddr holds a value and may be
        // dereferenced.
        reporter.AppendLog("Start address in " + selection.InputFileName + " is " + Hex4Text(*outcome.tapeStartAddr));
        reporter.AppendLog("Converting to binary finished");
    }
    outcome.finished = finished;
    return outcome;
}

}  // namespace zelto
