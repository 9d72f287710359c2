#pragma once

#include "linkobserver.h"
#include "linkrequest.h"
#include "serialline.h"
#include "tapeimage.h"

#include <optional>
#include <string>

namespace zelto::link {

// Loads the prepared tape into the board on line, verifies it unless the
// request says not to, and starts it at the Go address. Returns the
// failure message, or nothing when the program is loaded.
std::optional<std::string> SendProgram(SerialLine& line, const SendRequest& request, const TapeImage& tape,
                                       LinkObserver& observer);

// Reads the board's memory from..to and writes it to the request's output.
std::optional<std::string> ReceiveMemory(SerialLine& line, const ReceiveRequest& request, LinkObserver& observer);

}  // namespace zelto::link
