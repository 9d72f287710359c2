#pragma once

#include "serialline.h"

#include <cstddef>
#include <string>

namespace zelto::link {

// About how long reading count bytes of the board's memory takes at baud,
// from the monitor's own pace: it prints about three characters for each
// byte of its dump, and the commands around the dump add a few hundred.
Micros ExpectedReadTime(std::size_t count, int baud);

// That time for the log: "about 11 s", "about 6 min".
std::string ReadTimeText(Micros time);

}  // namespace zelto::link
