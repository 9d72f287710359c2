// How long typing monitor commands takes on the KIM-1 model at 9600 baud:
// the terminal's paced typing (zeltolink type, as a user runs it, on a
// board woken beforehand) against a terminal recipe of 10 ms after each
// character and 100 ms after each line, against the line time of the
// characters both ways (what is typed and what the board prints in answer,
// each as a 10-bit frame, the shortest, since the two cannot overlap), and
// against the floor: what the board itself needs, each key's spacing and
// the printing of its answer, the 16 characters of a cell display after
// each space, '.' and CR. Every text stores the same 64 bytes from $0300,
// in lines of 16, 8, 4 and 1 bytes ("0300 A9.00.8D.00." and a CR); each run gets a
// fresh board and must leave them without a lost character. The last rows
// type through the model's USB adapter with its 16 ms latency timer, on
// the pty and in simulated time, where a key that waited for its echo
// would cost a round trip.
// Usage: zeltoterm_bench [RUNS]   (default 1)

#include "formats/hextext.h"
#include "kim1board.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "serialportline.h"
#include "simulatedboard.h"
#include "terminalsession.h"
#include "testfiles.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using zelto::link::Micros;
using zelto::test::AdapterDelay;
using zelto::test::Kim1Board;

constexpr int Baud = 9600;
constexpr std::uint16_t From = 0x0300;
constexpr double FrameSeconds = 10.0 / Baud;
const AdapterDelay Adapter16ms{16000, 370};

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

std::string Program()
{
    return zelto::test::CountingBytes(64);
}

std::string StoreCommands(const std::string& bytes, std::size_t perLine)
{
    std::string text = zelto::Hex4Text(From) + " ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char digits[2];
        zelto::PutHex2(digits, static_cast<std::uint8_t>(bytes[i]));
        text += std::string(digits, 2) + ".";
        if (i % perLine == perLine - 1)
            text += "\n" + zelto::Hex4Text(static_cast<std::uint16_t>(From + i + 1)) + " ";
    }
    return text + "\n";
}

// What the board needs for the text: each key's spacing from the start
// edge before it (GETCH, the monitor's work and a margin), and the
// printing of the cell display that answers a space, '.' or CR, 11 bit
// times a character (OUTCH's bit of delay and its 10-bit frame).
double FloorSeconds(const std::string& text)
{
    const zelto::link::LinkTiming timing = zelto::link::TimingFor(Baud);
    Micros total{0};
    for (const char c : text) {
        total += timing.startSpacing;
        if (c == ' ' || c == '.' || c == '\n')
            total += zelto::link::CellDisplayChars * zelto::link::FrameBits * timing.bit;
    }
    return std::chrono::duration<double>(total).count();
}

void Wake(const Kim1Board& board)
{
    zelto::link::SerialPortLine line(board.PortName(), Baud);
    zelto::link::MonitorSession(line, zelto::link::TimingFor(Baud), board.PortName()).Wake();
}

struct Run {
    double seconds = 0;
    // Characters on the line both ways: typed, and printed by the board.
    std::size_t characters = 0;
    std::size_t lost = 0;
    bool stored = false;
};

void Finish(Run& run, const Kim1Board& board, std::size_t printedBefore)
{
    const std::vector<std::uint8_t> memory = board.Memory(From, Program().size());
    run.stored = std::string(memory.begin(), memory.end()) == Program();
    run.lost = board.MisreadCount();
    run.characters = board.ReceivedCount() - 1 + board.PrintedText().size() - printedBefore;
}

// zeltolink type, from its start to its exit.
Run Typed(const std::string& file, AdapterDelay adapter = {})
{
    Kim1Board board({}, adapter);
    Wake(board);
    const std::size_t printedBefore = board.PrintedText().size();
    const std::string command =
        std::string("'") + ZELTOLINK_PATH + "' type --port " + board.PortName() + " '" + file + "' >/dev/null 2>&1";
    Run run;
    const Clock::time_point start = Clock::now();
    // A failure (a lost character that showed) is counted below.
    const int status = std::system(command.c_str());
    run.seconds = Seconds(Clock::now() - start);
    Finish(run, board, printedBefore);
    if (status != 0 && run.lost == 0)
        throw std::runtime_error("zeltolink type failed");
    return run;
}

// The recipe: a fixed delay after each character and a longer one after
// each line, passed reading what the board sends, as a terminal shows it.
Run Recipe(const std::string& text)
{
    Kim1Board board;
    Wake(board);
    const std::size_t printedBefore = board.PrintedText().size();
    Run run;
    const Clock::time_point start = Clock::now();
    {
        zelto::link::SerialPortLine line(board.PortName(), Baud);
        for (const char c : text) {
            line.Write(static_cast<std::uint8_t>(c == '\n' ? '\r' : c));
            const Micros until = line.Now() + Micros{c == '\n' ? 100000 : 10000};
            while (line.Read(until)) {
            }
        }
    }
    run.seconds = Seconds(Clock::now() - start);
    Finish(run, board, printedBefore);
    return run;
}

class NoScreen : public zelto::link::TerminalScreen {
public:
    void Show(const std::string&) override {}
};

// The typing in simulated time, through the adapter: an ideal line and
// host. Also tells the echo's round trip the typer measured.
Run Simulated(const std::string& text, double& roundTripMs)
{
    zelto::test::SimulatedBoard board(Baud, Adapter16ms);
    NoScreen screen;
    zelto::link::TerminalSession session(board, zelto::link::TimingFor(Baud), "simulated", screen);
    session.Wake();
    const std::size_t heardBefore = board.heard.size();
    const Micros start = board.Now();
    const std::optional<std::string> failure = session.TypeWhole(text);
    Run run;
    run.seconds = std::chrono::duration<double>(board.Now() - start).count();
    run.lost = board.violations.size();
    run.stored = !failure && std::string(board.memory.begin() + From,
                                                   board.memory.begin() + From + static_cast<long>(Program().size())) ==
                                           Program();
    // What the host heard is the echo of each key and the board's answers.
    run.characters = board.heard.size() - heardBefore;
    roundTripMs = std::chrono::duration<double, std::milli>(session.Typer().EchoDelay()).count() +
                  zelto::link::FrameBits * 1000.0 / Baud;
    return run;
}

void PrintHeader()
{
    std::printf("%-26s %5s %7s %8s | %8s %6s %5s | %8s %6s %5s %7s | %7s %6s %7s\n", "", "keys", "printed",
                "line", "type", "x line", "lost", "recipe", "x line", "lost", "recipe/", "floor", "x line",
                "recipe/");
    std::printf("%-26s %5s %7s %8s | %8s %6s %5s | %8s %6s %5s %7s | %7s %6s %7s\n", "", "", "", "time", "", "",
                "", "", "", "", "type", "", "", "floor");
}

void PrintRow(const char* name, const std::string& text, const Run& typed, const std::optional<Run>& recipe)
{
    const std::size_t keys = text.size();
    const double line = static_cast<double>(typed.characters) * FrameSeconds;
    const double floor = FloorSeconds(text);
    std::printf("%-26s %5zu %7zu %7.3fs | %7.3fs %6.2f %5zu |", name, keys, typed.characters - keys, line,
                typed.seconds, typed.seconds / line, typed.lost);
    if (recipe)
        std::printf(" %7.3fs %6.2f %5zu %7.2f | %6.3fs %6.2f %7.2f", recipe->seconds, recipe->seconds / line,
                    recipe->lost, recipe->seconds / typed.seconds, floor, floor / line, recipe->seconds / floor);
    else
        std::printf(" %8s %6s %5s %7s | %6.3fs %6.2f %7s", "-", "-", "-", "-", floor, floor / line, "-");
    std::printf("%s\n", typed.stored ? "" : "  (memory differs)");
}

}  // namespace

int main(int argc, char** argv)
{
    // The serial port's notifiers want an application object.
    QCoreApplication application(argc, argv);
    try {
        const int runs = argc > 1 ? std::stoi(argv[1]) : 1;
        zelto::test::TempFolder folder;
        std::printf("typing monitor commands that store %zu bytes at %d baud; times in seconds, ratios to the line "
                    "time of what is typed and printed (10-bit frames)\n",
                    Program().size(), Baud);
        bool allStored = true;
        for (int i = 0; i < runs; ++i) {
            PrintHeader();
            for (const std::size_t perLine : {16, 8, 4, 1}) {
                const std::string text = StoreCommands(Program(), perLine);
                const std::string file = folder.Path("store" + std::to_string(perLine) + ".txt");
                zelto::test::WriteFile(file, text);
                const Run typed = Typed(file);
                const Run recipe = Recipe(text);
                const std::string name = std::to_string(perLine) + (perLine == 1 ? " byte a line" : " bytes a line");
                PrintRow(name.c_str(), text, typed, recipe);
                allStored = allStored && typed.stored && typed.lost == 0;
            }
            const std::string text = StoreCommands(Program(), 8);
            const std::string file = folder.Path("store8.txt");
            const Run adapter = Typed(file, Adapter16ms);
            PrintRow("8 a line, 16 ms adapter", text, adapter, std::nullopt);
            double roundTripMs = 0;
            const Run simulated = Simulated(text, roundTripMs);
            PrintRow("  the same, simulated time", text, simulated, std::nullopt);
            std::printf("through the adapter a key costs %.1f ms (pty) and %.1f ms (simulated) on average; an "
                        "echo's round trip takes %.1f ms\n",
                        adapter.seconds * 1000 / static_cast<double>(text.size()),
                        simulated.seconds * 1000 / static_cast<double>(text.size()), roundTripMs);
            allStored = allStored && simulated.stored && simulated.lost == 0;
        }
        std::printf("floor: the board's own need (each key's spacing and the printing of its answer); the recipe: "
                    "10 ms after each character, 100 ms after each line\n");
        if (!allStored)
            throw std::runtime_error("the paced typing lost characters");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "zeltoterm_bench: " << error.what() << '\n';
        return 1;
    }
}
