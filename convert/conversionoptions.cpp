#include "convert/conversionoptions.h"

#include "convert/converttexttoint.h"
#include "formats/filekinds.h"
#include "formats/papertape/papertapeformat.h"

namespace zelto {

namespace {

// A byte typed in the notations of the start address, logged as
// what + its two digits.
bool ApplyByteText(std::optional<std::uint8_t>& byte, const std::string& text, const char* what, Reporter& reporter)
{
    std::int32_t number = 0;
    bool refused = false;
    ConvertTextToInt(text, number, 0xFF, refused, reporter);
    if (refused)
        return false;
    byte = static_cast<std::uint8_t>(number);
    reporter.AppendLog(what + Hex2Text(*byte));
    return true;
}

}  // namespace

bool ApplyCassetteIdText(ConversionOptions& options, const std::string& text, Reporter& reporter)
{
    return ApplyByteText(options.id, text, "Cassette ID set to ", reporter);
}

bool ApplyFillText(ConversionOptions& options, const std::string& text, Reporter& reporter)
{
    return ApplyByteText(options.fill, text, "Fill byte set to $", reporter);
}

bool WritesRecording(const SelectionState& selection)
{
    return !selection.InputExtension.empty() && KindOfTag(selection.OutputExtension).kind == FileKind::Recording &&
           KindOfTag(selection.InputExtension).kind != FileKind::Recording;
}

}  // namespace zelto
