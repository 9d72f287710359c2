#include "readtime.h"

#include "linktiming.h"

#include <algorithm>
#include <cmath>

namespace zelto::link {

namespace {

// Measured on the KIM-1 model's dump at 300 and 9600 baud; the commands
// note the end address cells, each seen twice, and store over them, and
// put them back at the end.
constexpr double CharactersPerByte = 3.0;
constexpr double CommandCharacters = 400.0;

}  // namespace

Micros ExpectedReadTime(std::size_t count, int baud)
{
    const double characters = CharactersPerByte * static_cast<double>(count) + CommandCharacters;
    return Micros{static_cast<Micros::rep>(characters * FrameBits * 1e6 / baud)};
}

std::string ReadTimeText(Micros time)
{
    const double seconds = static_cast<double>(time.count()) / 1e6;
    if (seconds < 90)
        return "about " + std::to_string(std::max(1L, std::lround(seconds))) + " s";
    return "about " + std::to_string(std::lround(seconds / 60)) + " min";
}

}  // namespace zelto::link
