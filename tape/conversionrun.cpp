/*
 * Opens the input before creating the output, so that an input that cannot be opened leaves an
 * existing output file untouched, then runs body on the two and closes both.
 */
#include "conversionrun.h"

namespace zelto {

bool RunConversion(const SelectionState& selection, Reporter& reporter, FileMode inputMode,
                   CreateFailureText createFailure, const ConversionBody& body)
{
    InputByteFile input;
    if (!input.Open(selection.InputFileName, inputMode)) {
        reporter.ShowMessage("Error opening file " + selection.InputFileName);
        return false;
    }
    OutputByteFile output;
    int errorNumber = 0;
    if (!output.Create(selection.OutputFileName, errorNumber)) {
        input.Close();
        reporter.ShowMessage(createFailure(selection.OutputFileName, errorNumber));
        return false;
    }
    std::string failure;
    const bool converted = body(input, output, failure);
    // Close flushes, and it also returns false for a flush that failed inside body, so written
    // covers the whole run.
    const bool written = output.Close();
    input.Close();
    if (!written)
        reporter.ShowMessage("Error writing to file " + selection.OutputFileName);
    else if (!converted)
        reporter.ShowMessage(failure);
    return converted && written;
}

}  // namespace zelto
