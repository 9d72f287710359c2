#pragma once

#include "linkrequest.h"
#include "tapeimage.h"

#include <optional>
#include <string>

namespace zelto::link {

// Why the board would not survive the load as its monitor runs it: the
// names and ranges of the monitor's ROM, the I/O, and the cells the monitor
// works with while it loads, that the tape's range (running on from 0000
// past FFFF) overlaps. Nothing when it overlaps none, or when the request
// allows any memory, for a board whose memory differs.
std::optional<std::string> MonitorMemoryProblem(const SendRequest& request, const TapeImage& tape);

}  // namespace zelto::link
