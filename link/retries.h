#pragma once

#include <string>

namespace zelto::link {

// How often the link tries a step that the board may miss (a command, a
// record, the end record, a part of a dump, a reading of cells, a round of
// the read-back) before it gives up: line noise seldom hits one step twice.
inline constexpr int Tries = 3;

// Tries in words, as the messages say it: "three".
inline std::string TriesWord()
{
    static_assert(Tries >= 1 && Tries <= 5);
    static constexpr const char* Words[] = {"one", "two", "three", "four", "five"};
    return Words[Tries - 1];
}

}  // namespace zelto::link
