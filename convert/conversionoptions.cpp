#include "convert/conversionoptions.h"

#include "convert/converttexttoint.h"
#include "formats/filekinds.h"
#include "formats/papertape/papertapeformat.h"

namespace zelto {

bool ApplyCassetteIdText(ConversionOptions& options, const std::string& text, Reporter& reporter)
{
    std::int32_t number = 0;
    bool refused = false;
    ConvertTextToInt(text, number, 0xFF, refused, reporter);
    if (refused)
        return false;
    options.id = static_cast<std::uint8_t>(number);
    reporter.AppendLog("Cassette ID set to " + Hex2Text(*options.id));
    return true;
}

bool WritesRecording(const SelectionState& selection)
{
    return !selection.InputExtension.empty() && KindOfTag(selection.OutputExtension).kind == FileKind::Recording &&
           KindOfTag(selection.InputExtension).kind != FileKind::Recording;
}

}  // namespace zelto
