#pragma once

#include <cstdint>

namespace zelto {

// Where a long piece of work, like reading an hour of recording, tells how
// far it has got: done of total, in units of its own (a recording's
// frames); total is 0 when not known. Told often, in small steps: what
// shows it decides how often to draw.
class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;
    virtual void Progress(std::int64_t done, std::int64_t total) = 0;
};

}  // namespace zelto
