#pragma once

#include "linewaveform.h"

#include <optional>
#include <vector>

// A line's level as one sender drives it, step by step in time order: the
// frames of a routine that prints whole characters as much as the single
// bits of a program that drives the pin itself. High until the first step.
namespace zelto::test {

class LevelSteps {
public:
    // From us on the line is at level; us never goes back.
    void Set(double us, bool level);
    void Add(const LineFrame& frame);

    bool Level(double us) const;
    std::optional<double> NextLow(double us) const;
    // Infinity while nothing drives it high again.
    double NextHigh(double us) const;

private:
    struct Step {
        double us;
        bool level;
    };
    // The first step after us.
    std::vector<Step>::const_iterator After(double us) const;

    std::vector<Step> steps_;
};

}  // namespace zelto::test
