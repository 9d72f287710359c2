#include "convert/conversionoptions.h"

#include "convert/converttexttoint.h"
#include "formats/cassette/cassetteformat.h"
#include "formats/filekinds.h"
#include "formats/hextext.h"

namespace zelto {

namespace {

// A byte typed in the notations of the start address, logged as
// what + its two digits once refusal (when given) has found nothing wrong
// with it.
bool ApplyByteText(std::optional<std::uint8_t>& byte, const std::string& text, const char* what, Reporter& reporter,
                   std::optional<std::string> (*refusal)(std::uint8_t) = nullptr)
{
    std::int32_t number = 0;
    bool refused = false;
    ConvertTextToInt(text, number, 0xFF, refused, reporter);
    if (refused)
        return false;
    const auto value = static_cast<std::uint8_t>(number);
    if (refusal != nullptr) {
        if (const std::optional<std::string> problem = refusal(value)) {
            reporter.ShowMessage(*problem);
            return false;
        }
    }
    byte = value;
    reporter.AppendLog(what + Hex2Text(value));
    return true;
}

// 00 and FF are settings of the board's loader, which no record carries.
std::optional<std::string> IdRefusal(std::uint8_t id)
{
    if (tape::cassette::WritableId(id))
        return std::nullopt;
    return tape::cassette::UnwritableIdFailure(id);
}

}  // namespace

bool ApplyCassetteIdText(ConversionOptions& options, const std::string& text, Reporter& reporter)
{
    return ApplyByteText(options.id, text, "Cassette ID set to ", reporter, IdRefusal);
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
