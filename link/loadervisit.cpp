#include "loadervisit.h"

#include "formats/memoryimage.h"
#include "kim1monitordialect.h"
#include "linkoutcome.h"
#include "loader/fastloadercode.h"
#include "memoryreader.h"
#include "tapeimage.h"
#include "tapeloader.h"

#include <exception>

namespace zelto::link {

namespace {

// The loader keeps its bit time in CNTL30 alone: slower than this the
// monitor counts into CNTH30 as well.
constexpr int SlowestLoaderBaud = 300;

const std::string PlaceText = AddressRangeText(loadercode::StackPageAddress, loadercode::StackPage.size());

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

// bytes at the loader's cells, through the monitor's loader.
void LoadCells(MonitorSession& session, const std::vector<std::uint8_t>& bytes, const std::string& origin,
               LinkObserver& observer)
{
    MemoryImage image;
    image.Add(loadercode::StackPageAddress, bytes.data(), bytes.size(), origin);
    std::string failure;
    const std::optional<TapeImage> tape = PrepareTapeFrom(image, origin, failure);
    if (!tape)
        throw LinkFailure(failure);
    TapeLoader(session, *tape, observer).LoadAll();
}

}  // namespace

CellRange LoaderVisit::Place()
{
    return {loadercode::StackPageAddress, loadercode::StackPage.size()};
}

std::optional<std::string> LoaderVisit::Obstacle(const std::vector<CellRange>& wanted, int baud)
{
    if (baud < SlowestLoaderBaud)
        return "the fast loader times its bits at " + std::to_string(SlowestLoaderBaud) + " baud and faster";
    const CellRange place = Place();
    for (const CellRange& range : wanted) {
        const std::size_t from = range.first;
        if (from < place.first + place.count && place.first < from + range.count)
            return "the fast loader's cells " + PlaceText + " are in " + AddressRangeText(range.first, range.count);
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
    if (!changed_ || session_.LineGone())
        return;
    try {
        InstallObserver quiet(observer_, false);
        LeaveAndRestore(quiet);
    } catch (const std::exception&) {
        // The failure already on its way is the one to report.
    }
}

bool LoaderVisit::Begin()
{
    const Micros started = line_.Now();
    InstallObserver install(observer_, true);
    observer_.Log("Putting the fast loader into " + PlaceText + "; what its cells hold is read first and put back after");
    {
        MemoryReader reader(session_, install, "Reading the fast loader's cells");
        saved_ = reader.Read(loadercode::StackPageAddress, loadercode::StackPage.size());
        reader.Restore();
    }
    changed_ = true;
    LoadCells(session_, {loadercode::StackPage.begin(), loadercode::StackPage.end()}, "the fast loader", install);
    // A program that left the stack low: G would push into the loader.
    const Cell userStack = session_.OpenCell(UserStackCell);
    if (0x0100 + userStack.data - 2 < loadercode::StackPageAddress + static_cast<int>(loadercode::StackPage.size())) {
        session_.StoreCells(UserStackCell, {0xFF});
        userStack_ = userStack.data;
    }
    session_.Go(loadercode::StackPageAddress);
    loader_.emplace(line_, timing_, session_.EchoDelay(), [this] { return observer_.CancelRequested(); });
    const bool answered = loader_->Hello();
    if (!answered) {
        observer_.Log("The fast loader did not answer; the board goes back to its prompt");
        LeaveAndRestore(install);
    }
    cost_ += line_.Now() - started;
    return answered;
}

void LoaderVisit::End()
{
    const Micros started = line_.Now();
    InstallObserver quiet(observer_, false);
    loader_->Leave();
    LeaveAndRestore(quiet);
    observer_.Log("The fast loader's cells " + PlaceText + " hold again what they held");
    cost_ += line_.Now() - started;
}

void LoaderVisit::LeaveAndRestore(LinkObserver& observer)
{
    // DEL at a header leaves the loader; in a block it is taken as a byte,
    // and the wake's next DEL comes after the loader has given the block up.
    session_.Wake();
    LoadCells(session_, saved_, "the fast loader's cells", observer);
    if (userStack_)
        session_.StoreCells(UserStackCell, {*userStack_});
    userStack_.reset();
    changed_ = false;
}

}  // namespace zelto::link
