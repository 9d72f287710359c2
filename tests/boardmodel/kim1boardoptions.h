#pragma once

#include <cstddef>
#include <vector>

namespace zelto::test {

struct Kim1BoardOptions {
    // Flip this bit of the Nth character received (0-based over the whole
    // session), as line noise: the board and its echo see the flipped one.
    struct Flip {
        std::size_t character;
        int bit = 0;
    };
    std::vector<Flip> flips;
    // Switched off, or not in TTY mode: no echo, no answer.
    bool silent = false;
};

}  // namespace zelto::test
