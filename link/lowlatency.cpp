/*
 * Reads the flag, sets it where it was off, and lets setHere_ tell the destructor whether to clear
 * it.
 */
#include "lowlatency.h"

namespace zelto::link {

LowLatencyScope::LowLatencyScope(std::unique_ptr<LatencyFlag> flag) : flag_(std::move(flag))
{
    const std::optional<bool> before = flag_->Get();
    if (!before)
        return;
    on_ = *before;
    // Read back, so that on_ holds what Get reports after Set.
    if (!on_ && flag_->Set(true))
        on_ = setHere_ = flag_->Get().value_or(false);
}

LowLatencyScope::~LowLatencyScope()
{
    if (setHere_)
        flag_->Set(false);
}

}  // namespace zelto::link
