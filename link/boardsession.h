#pragma once

#include "linkobserver.h"
#include "linkoutcome.h"
#include "linkrequest.h"
#include "serialline.h"
#include "tapeimage.h"


namespace zelto::link {

// Loads the prepared tape into the board on line, verifies it unless the
// request says not to, and starts it at the Go address.
LinkOutcome SendProgram(SerialLine& line, const SendRequest& request, const TapeImage& tape, LinkObserver& observer);

// Reads the board's memory from..to and writes it to the request's output.
LinkOutcome ReceiveMemory(SerialLine& line, const ReceiveRequest& request, LinkObserver& observer);

}  // namespace zelto::link
