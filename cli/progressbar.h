#pragma once

#include <string>

namespace zelto {

// zeltolink's progress line, "[####......] 3/10 records", always the same
// width: done is shown within 0..total, whatever the dialogue counted.
std::string ProgressBarText(int done, int total);

}  // namespace zelto
