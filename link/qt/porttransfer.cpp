/*
 * Runs one transfer on a port opened for it alone: the line is a local, so returning or throwing
 * closes the port.
 */
#include "porttransfer.h"

#include "boardsession.h"
#include "serialportline.h"

namespace zelto::link {

LinkOutcome SendOverPort(const SendRequest& request, const PreparedSend& prepared, LinkObserver& observer)
{
    if (!prepared.tape)
        return prepared.refusal;
    SerialPortLine line(request.port, request.baud);
    // The constructor tells a failed open or setup through this text; empty means the port is
    // ready.
    if (!line.OpenFailure().empty())
        return LinkOutcome::Failed(line.OpenFailure());
    return SendProgram(line, request, *prepared.tape, observer);
}

LinkOutcome ReceiveOverPort(const ReceiveRequest& request, LinkObserver& observer)
{
    // Checked here, as a receive has no prepared step to carry its refusal.
    if (std::optional<std::string> refusal = ReceiveRefusal(request))
        return LinkOutcome::Failed(*refusal);
    SerialPortLine line(request.port, request.baud);
    if (!line.OpenFailure().empty())
        return LinkOutcome::Failed(line.OpenFailure());
    return ReceiveMemory(line, request, observer);
}

}  // namespace zelto::link
