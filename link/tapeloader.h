#pragma once

#include "linkobserver.h"
#include "monitorsession.h"
#include "tapeimage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelto::link {

// Loads a tape's records through the monitor's loader (L), each until the
// board has taken it, a record it refused and those after it again; it
// keeps count of the tries and of the cells outside the load that a
// misread may have changed.
class TapeLoader {
public:
    TapeLoader(MonitorSession& session, const TapeImage& tape, LinkObserver& observer);

    // Loads the given records and the end record until the board has taken
    // each of them, starting the loader again from a record it refused.
    void Load(const std::vector<std::size_t>& wanted);
    // Every record of the tape.
    void LoadAll();

    // "3 of 10 at $0248": a record for the log lines.
    std::string Name(std::size_t index) const;

    // The cells outside the load that the board may have changed, for the
    // end of the final message: "; the board may have changed $0317-$032E,
    // $0400 outside the load"; empty when there are none.
    std::string StrayNote() const;

private:
    // "$0317-$032E, $0400".
    std::string StrayText() const;
    static void AddOnce(std::vector<std::size_t>& records, std::size_t index);
    void CountTry(std::size_t index);
    // The stray stores the last record may have made: those outside the
    // load are kept for the messages; the records that hold the others go
    // again, as they may have been loaded already.
    std::vector<std::size_t> NoteStrays();
    std::optional<std::size_t> RecordHolding(std::uint16_t address) const;

    MonitorSession& session_;
    const TapeImage& tape_;
    LinkObserver& observer_;
    std::vector<int> tries_;
    int endTries_ = 0;
    std::set<std::uint16_t> strays_;
};

}  // namespace zelto::link
