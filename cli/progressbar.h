#pragma once

#include <cstdint>
#include <string>

namespace zelto {

// zeltolink's progress line, "[####......] 3/10 records", always the same
// width: done is shown within 0..total, whatever the dialogue counted.
std::string ProgressBarText(int done, int total);

// zeltoconv's, "[####......]  40%", as wide: done of total within 0..100%.
std::string PercentBarText(std::int64_t done, std::int64_t total);

}  // namespace zelto
