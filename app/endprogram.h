#pragma once

namespace zelto {

// Ends the program at once with exit code 0: no further events, no
// prompts, no clean-up that could fail on the way out.
[[noreturn]] void EndProgramAtOnce();

}  // namespace zelto
