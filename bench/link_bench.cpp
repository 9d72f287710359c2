// How long a load through the monitor's own loader takes (zeltolink's
// --monitor; bench/fastloader_bench.cpp sets the fast loader against it) on
// the KIM-1 model at 9600 baud, against the line
// time of the tape's characters at 8N1: the usual terminal recipe (5 ms
// after each character, 100 ms after each line, no read-back), zeltolink's
// --no-verify and default (verified) sends, and the window's unverified
// send, which runs beside its event loop. Then zeltolink's sends through a
// USB serial adapter in front of the model (output in packets after a 1 ms
// or 16 ms latency timer, the way out in 1 ms frames), against the same
// sends with no adapter, on the pty and in simulated time. Each run gets a
// fresh board; the table tells whether the image was in its memory at the
// end and how many characters the model misread.
// Usage: zeltolink_bench [--simulated] [--runs N] [IMAGE_SIZE]
//   --simulated: only the sends in simulated time; --runs: runs of each
//   zeltolink send on the pty (default 1); IMAGE_SIZE default 1000 bytes.

#include "boardlink.h"
#include "boardsession.h"
#include "kim1board.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "serialportline.h"
#include "simulatedboard.h"
#include "tapeimage.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using zelto::test::Kim1Board;

constexpr int Baud = 9600;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

bool HoldsImage(const Kim1Board& board, const std::string& image)
{
    const std::vector<std::uint8_t> memory = board.Memory(0x0200, image.size());
    return std::string(memory.begin(), memory.end()) == image;
}

bool Holds(const Kim1Board& board, const std::string& image)
{
    return HoldsImage(board, image) && board.MisreadCount() == 0;
}

struct SendRun {
    double seconds;
    bool done;              // exit 0
    bool loaded;            // exit 0, and the image in memory
    std::size_t misreads;   // characters the model misread (the link mends them), but for those lost in a print
};

// zeltolink as a user runs it, from its start to its exit.
SendRun Zeltolink(const std::string& image, const std::string& file, const std::string& options,
                  zelto::test::AdapterDelay adapter = {})
{
    Kim1Board board({}, adapter);
    const std::string command =
        std::string("'") + ZELTOLINK_PATH + "' send --monitor --port " + board.PortName() + " " + options + " '" + file +
        "' >/dev/null";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = Seconds(Clock::now() - start);
    return {seconds, status == 0, status == 0 && HoldsImage(board, image),
            board.MisreadCount() - board.LostWhilePrintingCount()};
}

// The runs of one send, each on a fresh board. Through an adapter the
// schedule's characters are stamped by the model when its thread gets them
// from the pty: on a busy machine the system may hand one over late, into a
// later frame, and the model then misreads it. The link mends that (the
// record goes again), and the memory must be right.
struct SendRuns {
    std::vector<SendRun> runs;

    double Best() const
    {
        double best = runs.front().seconds;
        for (const SendRun& run : runs)
            best = std::min(best, run.seconds);
        return best;
    }
};

SendRuns ZeltolinkRuns(const std::string& image, const std::string& file, const std::string& options,
                       zelto::test::AdapterDelay adapter, int count)
{
    SendRuns runs;
    for (int i = 0; i < count; ++i)
        runs.runs.push_back(Zeltolink(image, file, options, adapter));
    return runs;
}

// "none, verified   best 8.75 s  1.00 x none   runs 8.75 8.81 s   misread 0 0   ended with success 2,
// memory right 2 of 2"
void PrintRuns(const std::string& name, const SendRuns& runs, double none)
{
    std::string times;
    std::string misreads;
    std::size_t right = 0;
    std::size_t done = 0;
    for (const SendRun& run : runs.runs) {
        done += run.done ? 1 : 0;
        char time[16];
        std::snprintf(time, sizeof time, " %.2f", run.seconds);
        times += time;
        misreads += " " + std::to_string(run.misreads);
        right += run.loaded ? 1 : 0;
    }
    std::printf("%-22s best %6.2f s %5.2f x none   runs%s s   misread%s   ended with success %zu, memory right %zu of %zu\n",
                name.c_str(), runs.Best(), runs.Best() / none, times.c_str(), misreads.c_str(), done, right,
                runs.runs.size());
}

// A terminal's paste with its character and line delays, after waking the
// board and typing L. Its time is the comparison; whether it loaded is told
// beside it: its timed gaps depend on the host's scheduling, and the model,
// which stamps a character when its thread reads it, misreads now and then
// on a busy machine (zeltolink's echo-paced sends do not depend on that).
struct RecipeRun {
    double seconds;
    bool loaded;
};

RecipeRun TerminalRecipe(const std::string& image, const std::string& tape)
{
    Kim1Board board;
    const Clock::time_point start = Clock::now();
    {
        zelto::link::SerialPortLine line(board.PortName(), Baud);
        zelto::link::MonitorSession session(line, zelto::link::TimingFor(Baud), board.PortName());
        session.Wake();
        // The delays pass reading the echo, as a terminal shows it.
        char previous = 0;
        for (const char c : "L" + tape) {
            const zelto::link::Micros until = line.Now() + zelto::link::Micros{previous == '\n' ? 100000 : 5000};
            while (line.Read(until)) {
            }
            line.Write(static_cast<std::uint8_t>(c));
            previous = c;
        }
        // The board's KIM after the end record.
        while (line.Read(line.Now() + zelto::link::Micros{50000})) {
        }
    }
    return {Seconds(Clock::now() - start), Holds(board, image)};
}

// The window's way: BoardLink running the dialogue on its thread while the
// event loop runs on.
double InTheWindow(const std::string& image, const std::string& file)
{
    Kim1Board board;
    zelto::link::BoardLink link;
    zelto::link::SendRequest request;
    request.port = board.PortName();
    request.file = file;
    request.verify = false;
    request.monitorOnly = true;
    QEventLoop loop;
    bool success = false;
    QObject::connect(&link, &zelto::link::BoardLink::Finished, [&](const zelto::link::LinkOutcome& outcome) {
        success = outcome.end == zelto::link::LinkEnd::Done;
        loop.quit();
    });
    const Clock::time_point start = Clock::now();
    link.StartSend(request);
    loop.exec();
    const double seconds = Seconds(Clock::now() - start);
    if (!success || !Holds(board, image))
        throw std::runtime_error("the window's send did not load the image");
    return seconds;
}

}  // namespace

// The same dialogue on the model on a simulated line, in simulated time:
// the pacing itself, without the host's and the pty's own delays.
struct SimulatedRun {
    double seconds;
    bool loaded;
};

class QuietObserver : public zelto::link::LinkObserver {
public:
    void Log(const std::string&) override {}
    void Progress(int, int) override {}
    bool CancelRequested() override { return false; }
};

SimulatedRun Simulated(const std::string& file, bool verify, double latencyMs)
{
    std::string failure;
    std::vector<std::string> notes;
    const std::optional<zelto::link::TapeImage> tape = zelto::link::PrepareTape(file, 0x0200, notes, failure);
    if (!tape)
        throw std::runtime_error(failure);
    zelto::test::SimulatedBoard board(Baud, zelto::test::AdapterDelay{latencyMs * 1000, 370});
    zelto::link::SendRequest request;
    request.port = "simulated";
    request.verify = verify;
    request.monitorOnly = true;
    QuietObserver observer;
    const bool done = zelto::link::SendProgram(board, request, *tape, observer) == zelto::link::LinkOutcome::Done();
    const std::vector<std::uint8_t>& bytes = tape->image.Blocks().front().bytes;
    const bool holds = std::equal(bytes.begin(), bytes.end(), board.memory.begin() + 0x0200);
    return {static_cast<double>(board.Now().count()) / 1e6, done && holds && board.violations.empty()};
}

std::string SimulatedCell(const SimulatedRun& run, const SimulatedRun& none, const std::optional<double>& ptyNone)
{
    char text[96];
    if (ptyNone)
        std::snprintf(text, sizeof text, "%7.2f s  %5.2f x none  %5.2f x pty%s", run.seconds, run.seconds / none.seconds,
                      run.seconds / *ptyNone, run.loaded ? "" : "  NOT LOADED");
    else
        std::snprintf(text, sizeof text, "%7.2f s  %5.2f x none%s", run.seconds, run.seconds / none.seconds,
                      run.loaded ? "" : "  NOT LOADED");
    return text;
}

int main(int argc, char** argv)
{
    // The serial port's notifiers want an application object.
    QCoreApplication application(argc, argv);
    try {
        bool simulatedOnly = false;
        int runs = 1;
        std::size_t size = 1000;
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--simulated")
                simulatedOnly = true;
            else if (argument == "--runs" && i + 1 < argc)
                runs = std::max(1, std::stoi(argv[++i]));
            else
                size = std::stoul(argument);
        }
        zelto::test::TempFolder folder;
        const std::string image = zelto::test::CountingBytes(size);
        const std::string file = folder.Path("image.bin");
        const std::string tapeFile = folder.Path("image.pap");
        zelto::test::WriteFile(file, image);
        if (std::system(("'" + std::string(ZELTOCONV_PATH) + "' '" + file + "' '" + tapeFile + "' >/dev/null").c_str()) != 0)
            throw std::runtime_error("zeltoconv failed");
        const std::string tape = zelto::test::ReadFile(tapeFile);
        const double lineTime = static_cast<double>(tape.size()) * 10 / Baud;
        std::printf("%zu-byte image, %zu tape characters at %d baud\n", size, tape.size(), Baud);

        std::optional<double> ptyVerified;
        std::optional<double> ptyUnverified;
        if (!simulatedOnly) {
            const RecipeRun recipeRun = TerminalRecipe(image, tape);
            const double recipe = recipeRun.seconds;
            const SendRuns unverified = ZeltolinkRuns(image, file, "--no-verify", {}, runs);
            const SendRuns verified = ZeltolinkRuns(image, file, "", {}, runs);
            ptyUnverified = unverified.Best();
            ptyVerified = verified.Best();
            const double window = InTheWindow(image, file);
            std::printf("%-34s %7.2f s\n", "line time at 8N1", lineTime);
            std::printf("%-34s %7.2f s  %5.2f x line time%s\n", "terminal recipe 5 ms / 100 ms", recipe,
                        recipe / lineTime, recipeRun.loaded ? "" : "  (the model misread some of it)");
            std::printf("%-34s %7.2f s  %5.2f x line time  %5.2f x faster than the recipe\n",
                        "zeltolink send --no-verify", *ptyUnverified, *ptyUnverified / lineTime,
                        recipe / *ptyUnverified);
            std::printf("%-34s %7.2f s  %5.2f x line time  %5.2f x faster than the recipe\n",
                        "zeltolink send (verified)", *ptyVerified, *ptyVerified / lineTime, recipe / *ptyVerified);
            std::printf("%-34s %7.2f s  %5.2f x line time  %5.2f x faster than the recipe\n",
                        "the window's send, --no-verify", window, window / lineTime, recipe / window);

            std::printf("\nthrough a USB serial adapter on the pty, against the same send with no adapter delay\n");
            PrintRuns("none, verified", verified, *ptyVerified);
            PrintRuns("none, --no-verify", unverified, *ptyUnverified);
            for (const double latencyMs : {1.0, 16.0}) {
                const zelto::test::AdapterDelay adapter{latencyMs * 1000, 0};
                const std::string timer = std::to_string(static_cast<int>(latencyMs)) + " ms";
                PrintRuns(timer + ", verified", ZeltolinkRuns(image, file, "", adapter, runs), *ptyVerified);
                PrintRuns(timer + ", --no-verify", ZeltolinkRuns(image, file, "--no-verify", adapter, runs),
                          *ptyUnverified);
            }
        }

        std::printf("\nthe same in simulated time (the dialogue on the model, no host or pty delays)%s\n",
                    ptyVerified ? ", against the simulated send with none and against the pty's" : "");
        const SimulatedRun simulatedVerified = Simulated(file, true, 0);
        const SimulatedRun simulatedUnverified = Simulated(file, false, 0);
        std::printf("%-16s %-44s %s\n", "latency timer", "verified", "--no-verify");
        for (const double latencyMs : {0.0, 1.0, 16.0}) {
            std::printf("%-16s %-44s %s\n",
                        latencyMs == 0 ? "none" : (std::to_string(static_cast<int>(latencyMs)) + " ms").c_str(),
                        SimulatedCell(Simulated(file, true, latencyMs), simulatedVerified, ptyVerified).c_str(),
                        SimulatedCell(Simulated(file, false, latencyMs), simulatedUnverified, ptyUnverified).c_str());
        }
        std::printf("\nmemory right: the send ended with success and the board held the image (a record whose ';'\n"
                    "the model misread is skipped without a word: only the read-back finds it); NOT LOADED: it did\n"
                    "not; misread: characters the model's CPU misread (the link mends them), not those lost whole\n"
                    "while the board printed; best: the shortest of the runs, against the best with none\n");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "zeltolink_bench: " << error.what() << '\n';
        return 1;
    }
}
