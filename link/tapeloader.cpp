/*
 * Feeds a tape's records to the monitor's loader and repeats what may not have arrived whole. Load
 * works in passes: start the loader, send the queued records, then the end record. A refused or
 * lost record starts a new pass from itself, while records with a doubtful echo, or with cells
 * that a stray store may have hit, wait in a second list and go after the end record is taken. The
 * counts of tries and the stray cells last as long as the object, across calls of Load.
 */
#include "tapeloader.h"

#include "formats/hextext.h"
#include "linkoutcome.h"
#include "retries.h"

#include <algorithm>
#include <deque>
#include <iterator>

namespace zelto::link {

TapeLoader::TapeLoader(MonitorSession& session, const TapeImage& tape, LinkObserver& observer)
    : session_(session), tape_(tape), observer_(observer), tries_(tape.records.size(), 0)
{
}

void TapeLoader::Load(const std::vector<std::size_t>& wanted)
{
    std::deque<std::size_t> queue(wanted.begin(), wanted.end());
    std::vector<std::size_t> suspects;
    // Each record counts once, when the board has taken it: a record
    // whose echo differed counts when it goes again and is taken.
    const int total = static_cast<int>(queue.size());
    int done = 0;
    // A record taken again, as a stray store may have changed it, counted already.
    std::vector<bool> counted(tape_.records.size(), false);
    observer_.Progress(done, total);
    for (;;) {
        session_.StartLoad();
        bool refused = false;
        bool cancelled = false;
        std::vector<RecordToSend> batch;
        // The batch keeps the queue's order, so the front of the queue is the record that the next
        // answer is about.
        for (const std::size_t index : queue)
            batch.push_back({&tape_.records[index].text, tries_[index]});
        session_.SendRecords(
            batch,
            [&] {
                cancelled = observer_.CancelRequested();
                return !cancelled;
            },
            [&](RecordAnswer answer) {
                const std::size_t index = queue.front();
                // Asked at each answer, before CountTry can throw, so that its message can name
                // the newest stray cells too.
                for (const std::size_t hit : NoteStrays())
                    AddOnce(suspects, hit);
                if (answer != RecordAnswer::Taken)
                    CountTry(index);
                if (answer == RecordAnswer::Refused || answer == RecordAnswer::Lost) {
                    observer_.Log(answer == RecordAnswer::Refused
                                      ? "The board refused record " + Name(index) + ", loading again from it"
                                      : "Record " + Name(index) + " did not get through (" + session_.Trouble() +
                                            "), loading again from it");
                    // The record stays at the front of the queue, so the next pass begins with it;
                    // those taken before it have left the queue and go again only as suspects.
                    refused = true;
                    return;
                }
                queue.pop_front();
                if (answer == RecordAnswer::Suspect) {
                    observer_.Log("The echo of record " + Name(index) + " differed, it goes again");
                    AddOnce(suspects, index);
                } else if (!counted[index]) {
                    counted[index] = true;
                    observer_.Progress(++done, total);
                }
            });
        if (cancelled) {
            session_.LeaveLoad();
            throw LinkCancelled("The load was cancelled at record " + Name(queue.front()));
        }
        if (refused)
            continue;
        if (session_.SendEndRecord(tape_.endRecord, static_cast<std::uint16_t>(tape_.records.size()), endTries_) !=
            RecordAnswer::Taken) {
            if (++endTries_ == Tries)
                throw LinkFailure("the board refused the end record " + TriesWord() + " times: " +
                                  session_.Trouble() + StrayNote());
            // With the queue empty, the next pass only starts the loader and sends the end record;
            // the suspects are kept for later.
            observer_.Log("The board did not end the load, sending the end record again");
            continue;
        }
        if (suspects.empty())
            return;
        queue.assign(suspects.begin(), suspects.end());
        suspects.clear();
    }
}

void TapeLoader::LoadAll()
{
    std::vector<std::size_t> all(tape_.records.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    Load(all);
}

std::string TapeLoader::Name(std::size_t index) const
{
    return std::to_string(index + 1) + " of " + std::to_string(tape_.records.size()) + " at $" +
           Hex4Text(tape_.records[index].address);
}

std::string TapeLoader::StrayNote() const
{
    return strays_.empty() ? std::string() : "; the board may have changed " + StrayText() + " outside the load";
}

std::string TapeLoader::StrayText() const
{
    std::string text;
    // The set is sorted, so looking one ahead finds a run: $0317, $0318, $0319 and $0400 give
    // "$0317-$0319, $0400". The sum *last + 1 is an int, so $FFFF is not joined to $0000.
    for (auto at = strays_.begin(); at != strays_.end();) {
        auto last = at;
        while (std::next(last) != strays_.end() && *std::next(last) == *last + 1)
            ++last;
        text += text.empty() ? "$" : ", $";
        text += Hex4Text(*at);
        if (last != at)
            text += "-$" + Hex4Text(*last);
        at = std::next(last);
    }
    return text;
}

void TapeLoader::AddOnce(std::vector<std::size_t>& records, std::size_t index)
{
    if (std::find(records.begin(), records.end(), index) == records.end())
        records.push_back(index);
}

void TapeLoader::CountTry(std::size_t index)
{
    // With Tries at 3, a record's first two failures are let pass and the third throws; the count
    // runs on over all passes.
    if (++tries_[index] == Tries)
        throw LinkFailure("the board did not take record " + Name(index) + " in " + TriesWord() +
                          " tries: " + session_.Trouble() + StrayNote());
}

std::vector<std::size_t> TapeLoader::NoteStrays()
{
    std::vector<std::size_t> hit;
    const std::size_t before = strays_.size();
    for (const CellRange& range : session_.StrayStores()) {
        for (std::size_t i = 0; i < range.count; ++i) {
            // The cast wraps the address: a range of 2 from $FFFF covers $FFFF and $0000.
            const auto address = static_cast<std::uint16_t>(range.first + i);
            if (const std::optional<std::size_t> record = RecordHolding(address))
                AddOnce(hit, *record);
            else
                strays_.insert(address);
        }
    }
    // The set drops repeats, so only a cell not noted before brings a new log line.
    if (strays_.size() != before)
        observer_.Log("The board may have stored a stray byte outside the load, in " + StrayText());
    return hit;
}

std::optional<std::size_t> TapeLoader::RecordHolding(std::uint16_t address) const
{
    for (std::size_t index = 0; index < tape_.records.size(); ++index) {
        const TapeRecord& record = tape_.records[index];
        // The 16-bit difference tests both ends at once: for 16 bytes at $0248, address $0250
        // gives 8 and is inside, while $0247 wraps to $FFFF and is not. A record that runs on past
        // $FFFF is handled too.
        if (static_cast<std::uint16_t>(address - record.address) < static_cast<std::size_t>(record.count))
            return index;
    }
    return std::nullopt;
}

}  // namespace zelto::link
