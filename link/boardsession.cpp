#include "boardsession.h"

#include "convert/imagefiles.h"
#include "fasttransfer.h"
#include "formats/hextext.h"
#include "linktiming.h"
#include "lowlatency.h"
#include "loadervisit.h"
#include "memoryreader.h"
#include "monitorsession.h"
#include "readtime.h"
#include "retries.h"
#include "tapeloader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

namespace zelto::link {

namespace {

// An echo this much later than its character comes through an adapter
// whose latency costs the user noticeably.
constexpr Micros SlowEcho{4000};

const char* const SendCancelledBeforeLoad = "The send was cancelled before the load";
// What names a receive in the message of its stop.
const char* const TheReceive = "The receive";

// A stop while the fast loader goes in is the send's or the receive's, not
// that of the loader's own steps.
bool BeginVisit(LoaderVisit& visit, const std::string& cancelled)
{
    try {
        return visit.Begin();
    } catch (const LinkCancelled&) {
        throw LinkCancelled(cancelled);
    }
}

LinkTiming TimingOf(int baud, double charDelayMs)
{
    return TimingFor(baud, std::chrono::duration_cast<Micros>(std::chrono::duration<double, std::milli>(charDelayMs)));
}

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

void Verify(MonitorSession& session, TapeLoader& loader, const TapeImage& tape, LinkObserver& observer)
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

// The records of tape through the monitor's loader, read back through its
// dump when verify says so; returns the note on cells outside the load
// that the board may have changed.
std::string LoadThroughMonitor(MonitorSession& session, const TapeImage& tape, bool verify, LinkObserver& observer)
{
    const std::string range = RangesText(tape.image);
    observer.Log("Loading " + RecordsText(tape.records.size()) + " into " + range);
    TapeLoader loader(session, tape, observer);
    loader.LoadAll();
    observer.Log("The board took the end record: KIM");
    if (verify)
        Verify(session, loader, tape, observer);
    return loader.StrayNote();
}

// G at the request's Go address, where it has one.
void Start(MonitorSession& session, const SendRequest& request, LinkObserver& observer)
{
    if (!request.goAddr)
        return;
    // A stop that came while the load ended: the program stays where it is.
    if (observer.CancelRequested())
        throw LinkCancelled("The send was cancelled after the load; the program was not started");
    session.Go(static_cast<std::uint16_t>(*request.goAddr));
    observer.Log("Started the program at $" + Hex4Text(*request.goAddr));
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
        const LinkTiming timing = TimingOf(request.baud, request.charDelayMs);
        MonitorSession session(line, timing, request.port, [&] { return observer.CancelRequested(); });
        WakeBoard(session, request.port, request.baud, observer);
        if (observer.CancelRequested())
            throw LinkCancelled(SendCancelledBeforeLoad);
        const std::string range = RangesText(tape.image);
        std::optional<TapeImage> rest;
        if (const std::optional<std::string> reason =
                MonitorOnlyReason(request.monitorOnly, BlockRanges(tape.image), request.baud, request.verify, false)) {
            observer.Log("Loading through the monitor: " + *reason);
        } else {
            MemoryImage left = tape.image;
            const Micros started = line.Now();
            LoaderVisit visit(line, session, timing, observer);
            if (BeginVisit(visit, SendCancelledBeforeLoad)) {
                observer.Log("Loading " + range + " through the fast loader");
                left = LoadThroughFastLoader(visit, tape.image, observer);
                visit.Loaded(tape.image);
                visit.End();
                observer.Log("The fast loader took " + SecondsText(line.Now() - started) + ", " +
                             SecondsText(visit.Cost()) + " of them to put it in and take it out");
            }
            if (left.Empty()) {
                observer.Log("Loaded " + range + " into the board, each block confirmed by the board's CRC");
                Start(session, request, observer);
                return;
            }
            observer.Log("Loading " + RangesText(left) + " through the monitor");
            std::string failure;
            rest = PrepareTapeFrom(std::move(left), request.file, failure);
            if (!rest)
                throw LinkFailure(failure);
        }
        const std::string strays = LoadThroughMonitor(session, rest ? *rest : tape, request.verify, observer);
        observer.Log("Loaded " + range + " into the board" + strays);
        Start(session, request, observer);
    });
}

LinkOutcome ReceiveMemory(SerialLine& line, const ReceiveRequest& request, LinkObserver& observer)
{
    MemoryImage image;
    return Run([&] {
        {
            const LinkTiming timing = TimingOf(request.baud, 0.0);
            MonitorSession session(line, timing, request.port, [&] { return observer.CancelRequested(); });
            WakeBoard(session, request.port, request.baud, observer);
            std::vector<CellRange> left;
            for (const BoardRange& range : request.ranges)
                left.push_back({static_cast<std::uint16_t>(range.from), static_cast<std::size_t>(range.to - range.from + 1)});
            if (const std::optional<std::string> reason =
                    MonitorOnlyReason(request.monitorOnly, left, request.baud, false, true)) {
                observer.Log("Reading through the monitor: " + *reason);
            } else {
                const Micros started = line.Now();
                LoaderVisit visit(line, session, timing, observer);
                if (BeginVisit(visit, ReadingCancelledMessage(TheReceive))) {
                    const std::vector<CellRange> wanted = std::move(left);
                    left.clear();
                    image = ReadThroughFastLoader(visit, wanted, request.baud, left, observer);
                    visit.End();
                    // A stop on the way out, which goes to its end: no output.
                    if (observer.CancelRequested())
                        throw LinkCancelled(ReadingCancelledMessage(TheReceive));
                    observer.Log("The fast loader took " + SecondsText(line.Now() - started) + ", " +
                                 SecondsText(visit.Cost()) + " of them to put it in and take it out");
                }
            }
            if (!left.empty()) {
                MemoryReader reader(session, observer, TheReceive);
                for (const CellRange& range : left) {
                    observer.Log("Reading " + AddressRangeText(range.first, range.count) + ", " +
                                 ReadTimeText(ExpectedReadTime(range.count, request.baud)) + " at " +
                                 std::to_string(request.baud) + " baud");
                    const std::vector<std::uint8_t> bytes = reader.Read(range.first, range.count);
                    if (std::optional<std::string> refusal = image.Add(range.first, bytes.data(), bytes.size(), "the board"))
                        throw LinkFailure(*refusal);
                }
                reader.Restore();
            }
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
