/*
 * Applies a typed start address to the selection, accepting 0 to 0xFFFF and storing
 * DefaultStartAddr when the text is refused.
 */
#include "convert/startaddress.h"

#include "convert/converttexttoint.h"
#include "formats/hextext.h"

namespace zelto {

bool ApplyStartAddressText(SelectionState& selection, const std::string& text, Reporter& reporter)
{
    std::int32_t Num = 0;
    bool CvError = false;
    ConvertTextToInt(text, Num, 0xFFFF, CvError, reporter);
    // ConvertTextToInt has already shown its message, so none is added here.
    if (CvError) {
        selection.StartAddr = DefaultStartAddr;
        return false;
    }
    selection.StartAddr = Num;
    reporter.AppendLog("Start address set to $" + Hex4Text(Num));
    return true;
}

}  // namespace zelto
