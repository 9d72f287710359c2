/*
 * Runs one conversion over a pair of files: opens the input, creates the output, hands both to a
 * body that moves the bytes, then settles the output and closes the input. The opening steps and
 * the body put their message into one shared failure text, and RunConversion alone decides which
 * message is shown.
 */
#include "convert/conversionrun.h"

#include "files/filemessages.h"

namespace zelto {

bool OpenConversionInput(const SelectionState& selection, InputByteFile& input, FileMode mode, std::string& failure)
{
    if (input.Open(selection.InputFileName, mode))
        return true;
    failure = OpenFailure(selection.InputFileName);
    return false;
}

bool CreateConversionOutput(const SelectionState& selection, OutputByteFile& output, CreateFailureText failureText,
                            std::string& failure)
{
    int errorNumber = 0;
    if (output.Create(selection.OutputFileName, errorNumber))
        return true;
    failure = failureText(selection.OutputFileName, errorNumber);
    return false;
}

bool RunConversion(const SelectionState& selection, Reporter& reporter, OpenInputStep openInput,
                   CreateOutputStep createOutput, const ConversionBody& body)
{
    std::string failure;
    InputByteFile input;
    if (!openInput(selection, input, failure)) {
        reporter.ShowMessage(failure);
        return false;
    }
    OutputByteFile output;
    if (!createOutput(selection, output, failure)) {
        input.Close();
        reporter.ShowMessage(failure);
        return false;
    }
    if (output.OverwritesInPlace())
        reporter.AppendLog(InPlaceNote(selection.OutputFileName));
    const bool converted = body(input, output, failure);
    // The output takes its name only when all of it is there.
    const bool written = converted ? output.Close() : output.Abandon();
    input.Close();
    // Close and Abandon both flush, so written can be false whether or not body went through. It
    // is tested first because failure may be empty after a failed write.
    if (!written)
        reporter.ShowMessage(WriteFailure(selection.OutputFileName));
    else if (!converted)
        reporter.ShowMessage(failure);
    return converted && written;
}

}  // namespace zelto
