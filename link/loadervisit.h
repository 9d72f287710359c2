#pragma once

#include "fastloader.h"
#include "linkobserver.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "serialline.h"
#include "straystores.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

// The fast loader's stay on the board: its cells read through the monitor
// and kept, the loader loaded there through the monitor's loader and
// started with G; at the end the board back at its prompt and the cells
// as they were. A visit that ends early (a failure, a cancel) puts them
// back as far as the board still answers.
class LoaderVisit {
public:
    // The cells the loader takes.
    static CellRange Place();
    // Why the loader cannot serve a dialogue at baud whose memory is in
    // wanted (every block of an image to load), or nothing when it can.
    static std::optional<std::string> Obstacle(const std::vector<CellRange>& wanted, int baud);

    LoaderVisit(SerialLine& line, MonitorSession& session, const LinkTiming& timing, LinkObserver& observer);
    LoaderVisit(const LoaderVisit&) = delete;
    LoaderVisit& operator=(const LoaderVisit&) = delete;
    ~LoaderVisit();

    // The board at its prompt: reads the cells, loads the loader and starts
    // it. True when it answers; otherwise the board is back at its prompt,
    // the cells as they were, and the log says so.
    bool Begin();
    FastLoader& Loader() { return *loader_; }
    // What the cells held before the loader came.
    const std::vector<std::uint8_t>& Saved() const { return saved_; }
    // The loader gone, the board at its prompt, the cells as they were.
    void End();
    // The line's time spent to put the loader in and take it out.
    Micros Cost() const { return cost_; }

private:
    // From a loader that may still run (or may be cut short in a block) to
    // the monitor's prompt, and the cells put back.
    void LeaveAndRestore(LinkObserver& observer);

    SerialLine& line_;
    MonitorSession& session_;
    LinkTiming timing_;
    LinkObserver& observer_;
    std::vector<std::uint8_t> saved_;
    // What SPUSER held, where G would have pushed into the loader and the
    // link set it to the page's top for the while.
    std::optional<std::uint8_t> userStack_;
    std::optional<FastLoader> loader_;
    // The cells hold the loader, or part of it.
    bool changed_ = false;
    Micros cost_{0};
};

}  // namespace zelto::link
