#include "loadervisit.h"

#include "formats/memoryimage.h"
#include "kim1monitordialect.h"
#include "linkoutcome.h"
#include "loader/fastloadercode.h"
#include "memoryreader.h"
#include "retries.h"
#include "tapeimage.h"
#include "tapeloader.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace zelto::link {

namespace {

// The bootstrap sends what the loader's cells hold twice, for the host to
// compare.
constexpr std::size_t Passes = 2;
// Below SPUSER: G's three pushes, the bootstrap's calls to GETCH and OUTCH
// with the monitor's delays inside them, and, once the bootstrap has put
// the loader's cells back and jumped to START with the stack it was given,
// the monitor's own calls, which take the top 16 bytes below it.
constexpr int StackBytesBelowSpuser = 16;

const CellRange LoaderCells{loadercode::LoaderAddress, loadercode::Loader.size()};
const CellRange BootstrapCells{loadercode::BootstrapAddress, loadercode::Bootstrap.size()};

std::string RangeText(const CellRange& range)
{
    return AddressRangeText(range.first, range.count);
}

bool Holds(const CellRange& range, std::uint16_t address)
{
    return address >= range.first && address < range.first + range.count;
}

std::vector<std::uint8_t> AddressBytes(std::uint16_t address)
{
    return {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
}

// The log of the loader's own records, without their progress: the bar is
// the program's.
class InstallObserver : public LinkObserver {
public:
    InstallObserver(LinkObserver& observer, bool cancellable) : observer_(observer), cancellable_(cancellable) {}
    void Log(const std::string& line) override { observer_.Log(line); }
    void Progress(int, int) override {}
    bool CancelRequested() override { return cancellable_ && observer_.CancelRequested(); }

private:
    LinkObserver& observer_;
    bool cancellable_;
};

// bytes from address on, through the monitor's loader.
void LoadCells(MonitorSession& session, std::uint16_t address, const std::vector<std::uint8_t>& bytes,
               const std::string& origin, LinkObserver& observer)
{
    MemoryImage image;
    image.Add(address, bytes.data(), bytes.size(), origin);
    std::string failure;
    const std::optional<TapeImage> tape = PrepareTapeFrom(image, origin, failure);
    if (!tape)
        throw LinkFailure(failure);
    TapeLoader(session, *tape, observer).LoadAll();
}

}  // namespace

std::optional<std::string> LoaderVisit::Obstacle(const std::vector<CellRange>& wanted, int baud)
{
    if (!LoaderFor(baud))
        return "the fast loader times its bits from 300 to 9600 baud";
    for (const CellRange& cells : {LoaderCells, BootstrapCells}) {
        for (const CellRange& range : wanted) {
            const std::size_t from = range.first;
            if (from < cells.first + cells.count && cells.first < from + range.count)
                return "the fast loader needs " + RangeText(cells) + ", which the load overlaps";
        }
    }
    return std::nullopt;
}

LoaderVisit::LoaderVisit(SerialLine& line, MonitorSession& session, const LinkTiming& timing, LinkObserver& observer)
    : line_(line), session_(session), timing_(timing), observer_(observer)
{
}

LoaderVisit::~LoaderVisit()
{
    // A failure or a cancel on the way: the board back at its prompt and
    // the cells put back all the same, as far as it still answers.
    if (session_.LineGone())
        return;
    try {
        const StopsHeld stopsHeld(session_);
        InstallObserver quiet(observer_, false);
        RestoreThroughMonitor(quiet);
    } catch (const std::exception& error) {
        // The failure already on its way is the one to report; this one is
        // the log's.
        observer_.Log("The cells of the fast loader and its bootstrap were not all put back: " +
                      std::string(error.what()));
    }
}

std::optional<std::uint8_t> LoaderVisit::Held(std::uint16_t address) const
{
    if (Holds(LoaderCells, address)) {
        if (loaderCells_.empty())
            throw LinkFailure("what " + RangeText(LoaderCells) + " held did not come back whole from the board");
        return loaderCells_[address - LoaderCells.first];
    }
    if (Holds(BootstrapCells, address) && !bootstrapCells_.empty())
        return bootstrapCells_[address - BootstrapCells.first];
    if (const auto cell = monitorCells_.find(address); cell != monitorCells_.end())
        return cell->second;
    return std::nullopt;
}

bool LoaderVisit::Begin()
{
    const Micros started = line_.Now();
    InstallObserver install(observer_, true);
    observer_.Log("Putting the fast loader into " + RangeText(LoaderCells) + " through a bootstrap in " +
                  RangeText(BootstrapCells) + "; what their cells hold is put back after");
    {
        // The end address Q needs goes back with the loader's writes.
        MemoryReader reader(session_, install, "Reading the bootstrap's cells");
        bootstrapCells_ = reader.Read(BootstrapCells.first, BootstrapCells.count);
        if (const std::optional<std::vector<std::uint8_t>> end = reader.TakeEndAddress()) {
            for (std::size_t i = 0; i < end->size(); ++i)
                monitorCells_[static_cast<std::uint16_t>(DumpEndCell + i)] = (*end)[i];
        }
    }
    // A program that left the stack low: G, the bootstrap's calls into the
    // monitor's routines and the monitor after the way back would push into
    // the loader's cells.
    const std::uint8_t userStack = session_.ReadCells(UserStackCell, 1).front();
    if (0x0100 + userStack - StackBytesBelowSpuser < static_cast<int>(LoaderCells.first + LoaderCells.count)) {
        monitorCells_[UserStackCell] = userStack;
        session_.StoreCells(UserStackCell, {0xFF});
    }
    bootstrapCellsChanged_ = true;
    LoadCells(session_, BootstrapCells.first, {loadercode::Bootstrap.begin(), loadercode::Bootstrap.end()},
              "the fast loader's bootstrap", install);
    // G again only where nothing came of it: once the bootstrap runs,
    // whatever is typed goes into its cells.
    std::vector<std::uint8_t> passes;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        const bool echoed = session_.GoOnce(BootstrapCells.first);
        passes = ReceiveFromBootstrap(Passes * LoaderCells.count);
        if (echoed || !passes.empty())
            break;
    }
    bool answered = false;
    // A board that did not run the bootstrap is back at its prompt, or
    // shows nothing: the loader's bytes must not go to its command loop.
    if (passes.empty() || CellAtEnd(std::string(passes.begin(), passes.end()))) {
        observer_.Log("The fast loader's bootstrap did not answer");
    } else {
        // Once it has sent, the bootstrap takes the loader's bytes, whatever
        // came of what it sent.
        const auto cells = static_cast<std::ptrdiff_t>(LoaderCells.count);
        if (passes.size() < Passes * LoaderCells.count)
            observer_.Log("What " + RangeText(LoaderCells) +
                          " held did not come back whole from the board: the cells will keep the fast loader");
        else
            loaderCells_.assign(passes.begin(), passes.begin() + cells);
        if (!loaderCells_.empty() && !std::equal(loaderCells_.begin(), loaderCells_.end(), passes.begin() + cells))
            observer_.Log("The board's two readings of " + RangeText(LoaderCells) +
                          " differed; the first is the one put back");
        loaderCellsChanged_ = true;
        // The loader takes one stop bit, GETCH and the monitor two; its
        // answers, back to back, have no parity bit.
        if (!SendToBootstrap(*LoaderFor(timing_.baud))) {
            observer_.Log("The fast loader did not reach the board whole");
        } else if (!line_.UseShortFrames()) {
            observer_.Log("The port does not take 8N1 frames, which the fast loader answers in");
        } else {
            loader_.emplace(line_, timing_, session_.EchoDelay(),
                            [this] { return !session_.HoldsStops() && observer_.CancelRequested(); });
            answered = loader_->Hello();
            if (!answered)
                observer_.Log("The fast loader did not answer");
        }
    }
    if (!answered) {
        observer_.Log("The board goes back to its prompt");
        RestoreThroughMonitor(install);
    }
    cost_ += line_.Now() - started;
    return answered;
}

void LoaderVisit::Loaded(const MemoryImage& image)
{
    for (auto cell = monitorCells_.begin(); cell != monitorCells_.end();)
        cell = image.Holds(cell->first) ? monitorCells_.erase(cell) : std::next(cell);
}

void LoaderVisit::End()
{
    const StopsHeld stopsHeld(session_);
    const Micros started = line_.Now();
    // Out through the bootstrap, which puts the loader's cells back and
    // goes to the prompt; SPUSER and the end address put back on the way.
    // Where what the cells held is not known, straight to the prompt.
    FastLoader& loader = *loader_;
    const bool known = !loaderCells_.empty();
    bool ready = loader.Write(loadercode::BootstrapAway + 1, AddressBytes(PromptEntry));
    for (const auto& [address, held] : monitorCells_)
        ready = ready && loader.Write(address, {held});
    // Out to the bootstrap's fetch once the line is high again after the
    // DEL that leaves, through a wait put over its passes.
    ready = ready && (!known || (loader.Write(loadercode::LeaveWaitAddress,
                                              {loadercode::LeaveWait.begin(), loadercode::LeaveWait.end()}) &&
                                 loader.Write(loadercode::LoaderLeave + 1, AddressBytes(loadercode::LeaveWaitAddress))));
    InstallObserver quiet(observer_, false);
    if (!ready) {
        // The load is confirmed: only the way back is left to the monitor,
        // by the jump to the prompt, whatever the last writes left of it.
        observer_.Log("The fast loader did not take its way out; the board goes back to its prompt");
        loader.Write(loadercode::LoaderLeave + 1, AddressBytes(PromptEntry));
        line_.EndShortFrames();
        loader.Leave();
        loader_.reset();
        session_.AwaitPrompt();
        RestoreThroughMonitor(quiet, false);
        cost_ += line_.Now() - started;
        return;
    }
    monitorCells_.clear();
    line_.EndShortFrames();
    loader.Leave();
    loader_.reset();
    if (known && SendToBootstrap(loaderCells_))
        loaderCellsChanged_ = false;
    // The bootstrap's jump to START, or the loader's own.
    session_.AwaitPrompt();
    RestoreThroughMonitor(quiet, false);
    cost_ += line_.Now() - started;
}

void LoaderVisit::RestoreThroughMonitor(LinkObserver& observer, bool wake)
{
    if (!loaderCellsChanged_ && !bootstrapCellsChanged_ && monitorCells_.empty())
        return;
    const bool loaderKept = loaderCellsChanged_ && loaderCells_.empty();
    // DEL at a header leaves the loader; in a block it is taken as a byte,
    // and the wake's next DEL comes after the loader has given the block up.
    loader_.reset();
    line_.EndShortFrames();
    if (wake)
        session_.Wake();
    if (loaderCellsChanged_ && !loaderCells_.empty())
        LoadCells(session_, LoaderCells.first, loaderCells_, "the fast loader's cells", observer);
    loaderCellsChanged_ = false;
    if (bootstrapCellsChanged_)
        LoadCells(session_, BootstrapCells.first, bootstrapCells_, "the bootstrap's cells", observer);
    bootstrapCellsChanged_ = false;
    for (const auto& [address, held] : monitorCells_)
        session_.StoreCells(address, {held});
    monitorCells_.clear();
    observer.Log(loaderKept ? "The bootstrap's cells hold again what they held; " + RangeText(LoaderCells) +
                                  " keeps the fast loader"
                            : "The cells of the fast loader and its bootstrap hold again what they held");
}

bool LoaderVisit::SendToBootstrap(const std::vector<std::uint8_t>& bytes)
{
    // Back to back: GETCH returns within the stop bits of each.
    for (const std::uint8_t byte : bytes)
        line_.Write(byte);
    return ReceiveFromBootstrap(bytes.size()) == bytes;
}

std::vector<std::uint8_t> LoaderVisit::ReceiveFromBootstrap(std::size_t count)
{
    const Micros each = 2 * LongFrameBits * timing_.bit + session_.EchoDelay() + CharacterMargin;
    return ReceiveCharacters(line_, count, each, each, nullptr);
}

}  // namespace zelto::link
