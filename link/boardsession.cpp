#include "boardsession.h"

#include "convert/imagefiles.h"
#include "formats/hextext.h"
#include "linktiming.h"
#include "lowlatency.h"
#include "memoryreader.h"
#include "monitorsession.h"
#include "readtime.h"
#include "retries.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <set>
#include <vector>

namespace zelto::link {

namespace {

// An echo this much later than its character comes through an adapter
// whose latency costs the user noticeably.
constexpr Micros SlowEcho{4000};

LinkTiming TimingOf(int baud, double charDelayMs)
{
    return TimingFor(baud, std::chrono::duration_cast<Micros>(std::chrono::duration<double, std::milli>(charDelayMs)));
}

class Loader {
public:
    Loader(MonitorSession& session, const TapeImage& tape, LinkObserver& observer)
        : session_(session), tape_(tape), observer_(observer), tries_(tape.records.size(), 0)
    {
    }

    // Loads the given records and the end record until the board has taken
    // each of them, starting the loader again from a record it refused.
    void Load(const std::vector<std::size_t>& wanted)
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
                    for (const std::size_t hit : NoteStrays())
                        AddOnce(suspects, hit);
                    if (answer != RecordAnswer::Taken)
                        CountTry(index);
                    if (answer == RecordAnswer::Refused || answer == RecordAnswer::Lost) {
                        observer_.Log(answer == RecordAnswer::Refused
                                          ? "The board refused record " + Name(index) + ", loading again from it"
                                          : "Record " + Name(index) + " did not get through (" + session_.Trouble() +
                                                "), loading again from it");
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
                observer_.Log("The board did not end the load, sending the end record again");
                continue;
            }
            if (suspects.empty())
                return;
            queue.assign(suspects.begin(), suspects.end());
            suspects.clear();
        }
    }

    std::string Name(std::size_t index) const
    {
        return std::to_string(index + 1) + " of " + std::to_string(tape_.records.size()) + " at $" +
               Hex4Text(tape_.records[index].address);
    }

    // The cells outside the load that the board may have changed, for the
    // end of the final message: "; the board may have changed $0317-$032E,
    // $0400 outside the load"; empty when there are none.
    std::string StrayNote() const
    {
        return strays_.empty() ? std::string() : "; the board may have changed " + StrayText() + " outside the load";
    }

private:
    // "$0317-$032E, $0400".
    std::string StrayText() const
    {
        std::string text;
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

    static void AddOnce(std::vector<std::size_t>& records, std::size_t index)
    {
        if (std::find(records.begin(), records.end(), index) == records.end())
            records.push_back(index);
    }

    void CountTry(std::size_t index)
    {
        if (++tries_[index] == Tries)
            throw LinkFailure("the board did not take record " + Name(index) + " in " + TriesWord() +
                              " tries: " + session_.Trouble() + StrayNote());
    }

    // The stray stores the last record may have made: those outside the
    // load are kept for the messages; the records that hold the others go
    // again, as they may have been loaded already.
    std::vector<std::size_t> NoteStrays()
    {
        std::vector<std::size_t> hit;
        const std::size_t before = strays_.size();
        for (const CellRange& range : session_.StrayStores()) {
            for (std::size_t i = 0; i < range.count; ++i) {
                const auto address = static_cast<std::uint16_t>(range.first + i);
                if (const std::optional<std::size_t> record = RecordHolding(address))
                    AddOnce(hit, *record);
                else
                    strays_.insert(address);
            }
        }
        if (strays_.size() != before)
            observer_.Log("The board may have stored a stray byte outside the load, in " + StrayText());
        return hit;
    }

    std::optional<std::size_t> RecordHolding(std::uint16_t address) const
    {
        for (std::size_t index = 0; index < tape_.records.size(); ++index) {
            const TapeRecord& record = tape_.records[index];
            if (static_cast<std::uint16_t>(address - record.address) < static_cast<std::size_t>(record.count))
                return index;
        }
        return std::nullopt;
    }

    MonitorSession& session_;
    const TapeImage& tape_;
    LinkObserver& observer_;
    std::vector<int> tries_;
    int endTries_ = 0;
    std::set<std::uint16_t> strays_;
};

// The records that hold a byte the board's memory does not match, and the
// first such address.
struct Difference {
    std::vector<std::size_t> records;
    std::optional<std::uint16_t> firstAddress;
};

// memory holds what the board has at each block of the image.
Difference Compare(const TapeImage& tape, const std::vector<std::vector<std::uint8_t>>& memory)
{
    Difference difference;
    std::size_t index = 0;
    const std::vector<MemoryBlock>& blocks = tape.image.Blocks();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const MemoryBlock& block = blocks[b];
        // The block's records follow each other in the tape.
        for (std::size_t offset = 0; offset < block.bytes.size(); ++index) {
            const auto count = static_cast<std::size_t>(tape.records[index].count);
            for (std::size_t i = offset; i < offset + count; ++i) {
                if (memory[b][i] != block.bytes[i]) {
                    if (!difference.firstAddress)
                        difference.firstAddress = static_cast<std::uint16_t>(block.address + i);
                    difference.records.push_back(index);
                    break;
                }
            }
            offset += count;
        }
    }
    return difference;
}

void Verify(MonitorSession& session, Loader& loader, const TapeImage& tape, LinkObserver& observer)
{
    const std::string ranges = RangesText(tape.image);
    for (int round = 0;; ++round) {
        observer.Log("Reading back " + ranges);
        std::vector<std::vector<std::uint8_t>> memory;
        {
            // The end address cells are noted and put back within the
            // round: a record sent again may write them, when the load
            // covers them.
            MemoryReader reader(session, observer, "The read-back");
            for (const MemoryBlock& block : tape.image.Blocks())
                memory.push_back(reader.ReadWrapping(block.address, block.bytes.size()));
            reader.Restore();
        }
        const Difference difference = Compare(tape, memory);
        if (!difference.firstAddress)
            break;
        if (round == Tries)
            throw LinkFailure("the board's memory at $" + Hex4Text(*difference.firstAddress) +
                              " still differs from the tape after " + TriesWord() + " rounds" + loader.StrayNote());
        for (const std::size_t index : difference.records)
            observer.Log("Memory differs in record " + loader.Name(index) + ", sending it again");
        loader.Load(difference.records);
    }
    observer.Log("Read-back matches " + ranges);
}

// Where the baud rate is beyond what the monitor's TTY line can do.
void NoteSpeed(int baud, LinkObserver& observer)
{
    if (baud > MonitorTopBaud)
        observer.Log("Note: the KIM-1 monitor cannot talk at " + std::to_string(baud) + " baud; its TTY line works up to " +
                     std::to_string(MonitorTopBaud));
}

std::string MillisecondsText(Micros time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(time.count()) / 1000.0);
    return text;
}

// Wakes the board; says once, where the echo came late, what that costs and,
// for a USB adapter, how to lower it.
void WakeBoard(MonitorSession& session, const std::string& port, int baud, LinkObserver& observer)
{
    observer.Log("Waking the board on " + port + " at " + std::to_string(baud) + " baud");
    NoteSpeed(baud, observer);
    session.Wake();
    session.LearnEchoDelay();
    if (session.EchoDelay() < SlowEcho)
        return;
    observer.Log("The board's echo takes " + MillisecondsText(session.EchoRoundTrip()) + " on " + port + ", " +
                 MillisecondsText(session.EchoDelay()) +
                 " more than its time on the line: the adapter holds what the board sends, and each answer "
                 "the link waits for comes that much later" +
                 (session.LineThroughUsbAdapter() ? ". To lower it, " + LatencyAdvice(port) : std::string()));
}

// Runs a dialogue: the one place where how it ended becomes its outcome.
template <typename Dialogue>
LinkOutcome Run(Dialogue dialogue)
{
    try {
        dialogue();
        return LinkOutcome::Done();
    } catch (const LinkStop& stop) {
        return stop.Outcome();
    } catch (const std::exception& error) {
        // Out of memory, or the like: no thread may end on it.
        return LinkOutcome::Failed(error.what());
    }
}

}  // namespace

LinkOutcome SendProgram(SerialLine& line, const SendRequest& request, const TapeImage& tape, LinkObserver& observer)
{
    return Run([&] {
        MonitorSession session(line, TimingOf(request.baud, request.charDelayMs), request.port,
                               [&] { return observer.CancelRequested(); });
        WakeBoard(session, request.port, request.baud, observer);
        if (observer.CancelRequested())
            throw LinkCancelled("The send was cancelled before the load");
        const std::string range = RangesText(tape.image);
        observer.Log("Loading " + RecordsText(tape.records.size()) + " into " + range);
        Loader loader(session, tape, observer);
        std::vector<std::size_t> all(tape.records.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        loader.Load(all);
        observer.Log("The board took the end record: KIM");
        if (request.verify)
            Verify(session, loader, tape, observer);
        observer.Log("Loaded " + range + " into the board" + loader.StrayNote());
        if (request.goAddr) {
            session.Go(static_cast<std::uint16_t>(*request.goAddr));
            observer.Log("Started the program at $" + Hex4Text(*request.goAddr));
        }
    });
}

LinkOutcome ReceiveMemory(SerialLine& line, const ReceiveRequest& request, LinkObserver& observer)
{
    MemoryImage image;
    return Run([&] {
        {
            MonitorSession session(line, TimingOf(request.baud, 0.0), request.port,
                                   [&] { return observer.CancelRequested(); });
            WakeBoard(session, request.port, request.baud, observer);
            MemoryReader reader(session, observer, "The receive");
            for (const BoardRange& range : request.ranges) {
                const auto from = static_cast<std::uint16_t>(range.from);
                const auto count = static_cast<std::size_t>(range.to - range.from + 1);
                observer.Log("Reading " + AddressRangeText(from, count) + ", " +
                             ReadTimeText(ExpectedReadTime(count, request.baud)) + " at " +
                             std::to_string(request.baud) + " baud");
                const std::vector<std::uint8_t> bytes = reader.Read(from, count);
                if (std::optional<std::string> refusal = image.Add(from, bytes.data(), bytes.size(), "the board"))
                    throw LinkFailure(*refusal);
            }
            reader.Restore();
        }
        std::string failure;
        std::vector<std::string> notes;
        const bool written = WriteImageFile(image, request.output, WriteOptions{}, notes, failure);
        for (const std::string& note : notes)
            observer.Log(note);
        if (!written)
            throw LinkFailure(failure);
        observer.Log("Wrote " + RangesText(image) + " to " + request.output);
    });
}

}  // namespace zelto::link
