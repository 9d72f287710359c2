#pragma once

#include "linkobserver.h"
#include "linkoutcome.h"
#include "linkrequest.h"
#include "serialline.h"
#include "tapeimage.h"

#include <optional>
#include <string>

namespace zelto::link {

// The tape that a send loads, read from the request's file once; or, when
// the request or the file is refused, the outcome that says why. The
// request is checked, the file read and placed, the monitor's memory
// guarded, and what was prepared logged.
struct PreparedSend {
    std::optional<TapeImage> tape;
    LinkOutcome refusal;
};
PreparedSend PrepareSend(const SendRequest& request, LinkObserver& observer);

// The prepared tape loaded over line, or the refusal.
LinkOutcome SendPrepared(SerialLine& line, const SendRequest& request, const PreparedSend& prepared,
                         LinkObserver& observer);
// Prepares the request's file and loads it over a line already open, as a
// terminal does on its own port.
LinkOutcome SendOnLine(SerialLine& line, const SendRequest& request, LinkObserver& observer);

// Why a receive is refused before the board hears anything: the request,
// or an output that cannot be created (known before the board is woken,
// not after the whole dump).
std::optional<std::string> ReceiveRefusal(const ReceiveRequest& request);
// The request's memory read over a line already open, or the refusal.
LinkOutcome ReceiveOnLine(SerialLine& line, const ReceiveRequest& request, LinkObserver& observer);

}  // namespace zelto::link
