// The fast loader against the monitor's own loader and dump, on the KIM-1
// model at 9600 baud in simulated time (the dialogue and the board's
// timing, without the host's and the pty's delays), each pair in the same
// run: a verified send of 1,000 bytes and of 16 KiB, a receive of 4 KiB,
// and the same through the model's USB adapter with a 16 ms latency timer.
// Each run gets a fresh board whose memory holds a pattern; the table tells
// whether the board held the image (or the file the memory) at the end
// and whether every cell outside it, the fast loader's among them, held
// what it held before.
// Usage: fastloader_bench

#include "boardsession.h"
#include "linkobserver.h"
#include "simulatedboard.h"
#include "tapeimage.h"
#include "testfiles.h"

#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

using zelto::test::SimulatedBoard;

constexpr int Baud = 9600;
constexpr std::uint16_t LoadAddress = 0x2000;

class QuietObserver : public zelto::link::LinkObserver {
public:
    void Log(const std::string&) override {}
    void Progress(int, int) override {}
    bool CancelRequested() override { return false; }
};

struct Run {
    double seconds = 0;
    bool right = false;
};

SimulatedBoard Board(double latencyMs)
{
    SimulatedBoard board(Baud, zelto::test::AdapterDelay{latencyMs * 1000, 370});
    // A program left the stack low: G would push into the stack page's
    // lower part.
    for (std::size_t a = 0; a < 0x1700; ++a)
        board.memory[a] = static_cast<std::uint8_t>(a * 13 + 5);
    for (std::size_t a = 0x1780; a < 0x17E7; ++a)
        board.memory[a] = static_cast<std::uint8_t>(a * 11 + 3);
    return board;
}

// Memory as before, but in range (the load), the top of the stack page,
// where the monitor's calls and the loader's push and pull, and the
// monitor's scratch cells $F6-$FF, which every command changes.
bool OthersKept(const SimulatedBoard& board, const std::array<std::uint8_t, 0x10000>& before, std::size_t from,
                std::size_t count)
{
    for (std::size_t a = 0; a < before.size(); ++a) {
        if ((a >= from && a < from + count) || (a >= 0x01E0 && a < 0x0200) || (a >= 0x00F6 && a < 0x0100))
            continue;
        if (board.memory[a] != before[a]) {
            std::fprintf(stderr, "cell %04zX: %02X, was %02X\n", a, board.memory[a], before[a]);
            return false;
        }
    }
    return true;
}

Run Send(const std::string& file, std::size_t size, bool monitorOnly, double latencyMs)
{
    std::string failure;
    std::vector<std::string> notes;
    const std::optional<zelto::link::TapeImage> tape = zelto::link::PrepareTape(file, LoadAddress, notes, failure);
    if (!tape)
        throw std::runtime_error(failure);
    SimulatedBoard board = Board(latencyMs);
    const std::array<std::uint8_t, 0x10000> before = board.memory;
    zelto::link::SendRequest request;
    request.port = "simulated";
    request.monitorOnly = monitorOnly;
    QuietObserver observer;
    const zelto::link::LinkOutcome outcome = zelto::link::SendProgram(board, request, *tape, observer);
    if (outcome.end != zelto::link::LinkEnd::Done)
        std::fprintf(stderr, "the send failed: %s\n", outcome.message.c_str());
    const bool done = outcome.end == zelto::link::LinkEnd::Done;
    const std::vector<std::uint8_t>& bytes = tape->image.Blocks().front().bytes;
    const bool holds = std::equal(bytes.begin(), bytes.end(), board.memory.begin() + LoadAddress);
    return {static_cast<double>(board.Now().count()) / 1e6,
            done && holds && OthersKept(board, before, LoadAddress, size)};
}

Run Receive(const std::string& output, std::size_t size, bool monitorOnly, double latencyMs)
{
    SimulatedBoard board = Board(latencyMs);
    const std::array<std::uint8_t, 0x10000> before = board.memory;
    zelto::link::ReceiveRequest request;
    request.port = "simulated";
    request.ranges = {{LoadAddress, static_cast<std::int32_t>(LoadAddress + size - 1)}};
    request.output = output;
    request.monitorOnly = monitorOnly;
    QuietObserver observer;
    const bool done = zelto::link::ReceiveMemory(board, request, observer) == zelto::link::LinkOutcome::Done();
    const std::string got = zelto::test::ReadFile(output);
    const bool right = got.size() == size && std::equal(got.begin(), got.end(), before.begin() + LoadAddress,
                                                        [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
    return {static_cast<double>(board.Now().count()) / 1e6, done && right && OthersKept(board, before, 0, 0)};
}

void Row(const char* name, const Run& monitor, const Run& fast, double target)
{
    const double times = monitor.seconds / fast.seconds;
    std::printf("%-40s %8.2f s %8.2f s %6.2f x  (target %.1f x: %s)  memory right: %s\n", name, monitor.seconds,
                fast.seconds, times, target, times >= target ? "met" : "NOT MET",
                monitor.right && fast.right ? "yes" : "NO");
}

}  // namespace

int main()
{
    try {
        zelto::test::TempFolder folder;
        const std::string small = folder.Path("small.bin");
        const std::string large = folder.Path("large.bin");
        zelto::test::WriteFile(small, zelto::test::CountingBytes(1000));
        zelto::test::WriteFile(large, zelto::test::CountingBytes(16384));
        const std::string output = folder.Path("memory.bin");
        std::printf("On the KIM-1 model at %d baud, in simulated time\n", Baud);
        std::printf("%-40s %10s %10s %8s\n", "", "monitor", "fast", "faster");
        for (const double latencyMs : {0.0, 16.0}) {
            const std::string through = latencyMs > 0 ? ", 16 ms adapter" : "";
            Row(("send 1,000 bytes, verified" + through).c_str(), Send(small, 1000, true, latencyMs),
                Send(small, 1000, false, latencyMs), latencyMs > 0 ? 4 : 3);
            Row(("send 16 KiB, verified" + through).c_str(), Send(large, 16384, true, latencyMs),
                Send(large, 16384, false, latencyMs), latencyMs > 0 ? 4 : 6);
            Row(("receive 4 KiB" + through).c_str(), Receive(output, 4096, true, latencyMs),
                Receive(output, 4096, false, latencyMs), latencyMs > 0 ? 4 : 2.5);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fastloader_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
