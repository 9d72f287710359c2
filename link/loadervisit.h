#pragma once

#include "fastloader.h"
#include "formats/memoryimage.h"
#include "linkobserver.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "serialline.h"
#include "straystores.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelto::link {

// The fast loader's stay on the board. Its bootstrap goes in through the
// monitor's loader, after the monitor's dump has read what its cells held;
// started with G, it sends what the fast loader's cells hold and takes the
// fast loader in their place at the line's own speed. At the end the fast
// loader leaves through the bootstrap, which takes those cells back, and
// the monitor's loader puts the bootstrap's own cells back: the board at
// its prompt, every cell as it was. A visit that ends early (a failure, a
// cancel) puts them back as far as the board still answers.
class LoaderVisit {
public:
    // Why the loader cannot serve a dialogue at baud that loads wanted (the
    // blocks of an image), or nothing when it can.
    static std::optional<std::string> Obstacle(const std::vector<CellRange>& wanted, int baud);

    LoaderVisit(SerialLine& line, MonitorSession& session, const LinkTiming& timing, LinkObserver& observer);
    LoaderVisit(const LoaderVisit&) = delete;
    LoaderVisit& operator=(const LoaderVisit&) = delete;
    ~LoaderVisit();

    // The board at its prompt: puts the loader in and starts it. True when
    // it answers; otherwise the board is back at its prompt, the cells as
    // they were, and the log says so.
    bool Begin();
    FastLoader& Loader() { return *loader_; }
    // What a cell the visit changed held before it, for a read of the
    // board's memory; nothing for any other cell. Throws LinkFailure for a
    // cell of the loader's whose old contents did not come back whole.
    std::optional<std::uint8_t> Held(std::uint16_t address) const;
    // Cells that a load wrote: they keep what it wrote.
    void Loaded(const MemoryImage& image);
    // The loader gone, the board at its prompt, the cells as they were.
    // Once begun it is not stopped: the load is done, and the way out
    // passes through the bootstrap, which waits for every byte.
    void End();
    // The line's time spent to put the loader in and take it out.
    Micros Cost() const { return cost_; }

private:
    // Sends bytes back to back to a bootstrap that reads them with GETCH;
    // false when their echo differed or did not come.
    bool SendToBootstrap(const std::vector<std::uint8_t>& bytes);
    // count characters the bootstrap sends, or those that came by their
    // bounds. A stop is not asked: once running, the bootstrap takes the
    // loader's bytes before anything else can reach the board.
    std::vector<std::uint8_t> ReceiveFromBootstrap(std::size_t count);
    // From wherever the visit stands to the monitor's prompt (unless the
    // board is there already, wake false), every cell put back through the
    // monitor.
    void RestoreThroughMonitor(LinkObserver& observer, bool wake = true);

    SerialLine& line_;
    MonitorSession& session_;
    LinkTiming timing_;
    LinkObserver& observer_;
    // What the cells held: the fast loader's, the bootstrap's.
    std::vector<std::uint8_t> loaderCells_;
    std::vector<std::uint8_t> bootstrapCells_;
    // SPUSER, and the end address cells that the monitor's dump of the
    // bootstrap's cells needed: what they held, to go back at the end.
    std::map<std::uint16_t, std::uint8_t> monitorCells_;
    // Which of them hold something else now.
    bool loaderCellsChanged_ = false;
    bool bootstrapCellsChanged_ = false;
    std::optional<FastLoader> loader_;
    Micros cost_{0};
};

}  // namespace zelto::link
