#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace zelto {

// zeltoconv's progress line on standard error for a long conversion (a long
// recording read): drawn only where shown (standard error is a terminal),
// and only once the conversion has run for Delay, so that a short one, the
// usual kind, shows nothing. Drawn again each time its text changes.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration Delay = std::chrono::seconds(1);

    ProgressLine(std::ostream& terminal, bool shown, Clock::time_point start)
        : terminal_(terminal), shown_(shown), start_(start)
    {
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { Clear(); }

    // done of total (0 when not known) at now.
    void Update(std::int64_t done, std::int64_t total, Clock::time_point now);

    // Takes the line off the terminal, if drawn, for a log line or a
    // message to take its place.
    void Clear();

private:
    std::ostream& terminal_;
    bool shown_;
    Clock::time_point start_;
    // The line on the terminal, empty when none is.
    std::string drawn_;
};

}  // namespace zelto
