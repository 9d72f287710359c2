// How long typing monitor commands takes on the KIM-1 model at 9600 baud:
// the terminal's paced typing (zeltolink type, as a user runs it, on a
// board woken beforehand) against a terminal recipe of 10 ms after each
// character and 100 ms after each line, and against the line time of the
// characters both ways: what is typed and what the board prints in answer,
// each as a 10-bit frame (8N1, the shortest) and as the 11 bit times each
// really takes (the port's 8N2 frame; the board's 10-bit frame after its
// one bit of delay). The text stores 64 bytes from $0300, eight to a
// line; each run gets a fresh board and must leave them without a lost
// character.
// Usage: zeltoterm_bench [RUNS]   (default 3)

#include "kim1board.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "papertapeformat.h"
#include "serialportline.h"
#include "testfiles.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using zelto::link::Micros;
using zelto::test::Kim1Board;

constexpr int Baud = 9600;
constexpr std::uint16_t From = 0x0300;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

std::string Program()
{
    return zelto::test::CountingBytes(64);
}

std::string StoreCommands(const std::string& bytes)
{
    std::string text = zelto::Hex4Text(From) + " ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char digits[2];
        zelto::PutHex2(digits, static_cast<std::uint8_t>(bytes[i]));
        text += std::string(digits, 2) + ".";
        if (i % 8 == 7)
            text += "\n" + zelto::Hex4Text(static_cast<std::uint16_t>(From + i + 1)) + " ";
    }
    return text + "\n";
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
Run Typed(const std::string& file)
{
    Kim1Board board;
    Wake(board);
    const std::size_t printedBefore = board.PrintedText().size();
    const std::string command =
        std::string("'") + ZELTOLINK_PATH + "' type --port " + board.PortName() + " '" + file + "' >/dev/null";
    Run run;
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("zeltolink type failed");
    run.seconds = Seconds(Clock::now() - start);
    Finish(run, board, printedBefore);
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

}  // namespace

int main(int argc, char** argv)
{
    // The serial port's notifiers want an application object.
    QCoreApplication application(argc, argv);
    try {
        const int runs = argc > 1 ? std::stoi(argv[1]) : 3;
        zelto::test::TempFolder folder;
        const std::string text = StoreCommands(Program());
        const std::string file = folder.Path("store.txt");
        zelto::test::WriteFile(file, text);
        const double shortFrame = 10.0 / Baud;
        const double lineFrame = 11.0 / Baud;
        std::printf("typing %zu characters of monitor commands that store %zu bytes, at %d baud\n", text.size(),
                    Program().size(), Baud);
        std::printf("%-24s %8s %10s %10s %7s %7s %6s\n", "", "time", "characters", "line time", "x 10bit",
                    "x 11bit", "lost");
        for (int i = 0; i < runs; ++i) {
            const Run typed = Typed(file);
            const Run recipe = Recipe(text);
            for (const auto& [name, run] : {std::pair{"zeltolink type", typed}, std::pair{"recipe 10 ms / 100 ms", recipe}}) {
                const double lineTime = static_cast<double>(run.characters) * shortFrame;
                std::printf("%-24s %7.3f s %10zu %8.3f s %7.2f %7.2f %6zu%s\n", name, run.seconds, run.characters,
                            lineTime, run.seconds / lineTime,
                            run.seconds / (static_cast<double>(run.characters) * lineFrame), run.lost,
                            run.stored ? "" : "  (memory differs)");
            }
            std::printf("%-24s %7.2f x faster than the recipe\n", "", recipe.seconds / typed.seconds);
            if (!typed.stored || typed.lost != 0)
                throw std::runtime_error("zeltolink type lost characters");
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "zeltoterm_bench: " << error.what() << '\n';
        return 1;
    }
}
