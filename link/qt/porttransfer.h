#pragma once

#include "linetransfer.h"

namespace zelto::link {

// A send or a receive over the request's serial port, waiting on the port
// as it goes: the caller's thread does nothing else meanwhile. A refused
// send or receive (see linetransfer.h) is told before the port is opened.
LinkOutcome SendOverPort(const SendRequest& request, const PreparedSend& prepared, LinkObserver& observer);
LinkOutcome ReceiveOverPort(const ReceiveRequest& request, LinkObserver& observer);

}  // namespace zelto::link
