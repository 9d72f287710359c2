#pragma once

#include "linkobserver.h"
#include "linkoutcome.h"
#include "linkrequest.h"
#include "tapeimage.h"

#include <optional>

namespace zelto::link {

// The tape that a send loads, read from the request's file once; or, when
// the request or the file is refused, the outcome that says why.
struct PreparedSend {
    std::optional<TapeImage> tape;
    LinkOutcome refusal;
};
PreparedSend PrepareSend(const SendRequest& request, LinkObserver& observer);

// A send or a receive over the request's serial port, waiting on the port
// as it goes: the caller's thread does nothing else meanwhile. An output
// that cannot be created is refused before the port is opened.
LinkOutcome SendOverPort(const SendRequest& request, const TapeImage& tape, LinkObserver& observer);
LinkOutcome ReceiveOverPort(const ReceiveRequest& request, LinkObserver& observer);

}  // namespace zelto::link
