// How long a load takes on the KIM-1 model at 9600 baud, against the line
// time of the tape's characters at 8N1: the usual terminal recipe (5 ms
// after each character, 100 ms after each line, no read-back), zeltolink's
// --no-verify and default (verified) sends, and the window's unverified
// send, which runs beside its event loop. Each run gets a fresh board and must
// leave the image in its memory without a misread. Then zeltolink's sends
// through a USB serial adapter in front of the model (output in packets
// after a 1 ms or 16 ms latency timer, the way out in 1 ms frames), against
// the same sends with no adapter; these must leave the image in memory.
// Usage: zeltolink_bench [IMAGE_SIZE]   (default 1000 bytes)

#include "boardlink.h"
#include "kim1board.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "serialportline.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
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

// zeltolink as a user runs it, from its start to its exit. Through an
// adapter the model, which stamps a character when its thread reads it, may
// misread one now and then on a busy machine; the link mends that, and the
// memory must be right.
double Zeltolink(const std::string& image, const std::string& file, const std::string& options,
                 zelto::test::AdapterDelay adapter = {})
{
    Kim1Board board({}, adapter);
    const std::string command =
        std::string("'") + ZELTOLINK_PATH + "' send --port " + board.PortName() + " " + options + " '" + file + "' >/dev/null";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = Seconds(Clock::now() - start);
    if (status != 0 || !(adapter.Active() ? HoldsImage(board, image) : Holds(board, image)))
        throw std::runtime_error("zeltolink " + options + " did not load the image");
    return seconds;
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

int main(int argc, char** argv)
{
    // The serial port's notifiers want an application object.
    QCoreApplication application(argc, argv);
    try {
        const std::size_t size = argc > 1 ? std::stoul(argv[1]) : 1000;
        zelto::test::TempFolder folder;
        const std::string image = zelto::test::CountingBytes(size);
        const std::string file = folder.Path("image.bin");
        const std::string tapeFile = folder.Path("image.pap");
        zelto::test::WriteFile(file, image);
        if (std::system(("'" + std::string(ZELTOCONV_PATH) + "' '" + file + "' '" + tapeFile + "' >/dev/null").c_str()) != 0)
            throw std::runtime_error("zeltoconv failed");
        const std::string tape = zelto::test::ReadFile(tapeFile);
        const double lineTime = static_cast<double>(tape.size()) * 10 / Baud;

        const RecipeRun recipeRun = TerminalRecipe(image, tape);
        const double recipe = recipeRun.seconds;
        const double unverified = Zeltolink(image, file, "--no-verify");
        const double verified = Zeltolink(image, file, "");
        const double window = InTheWindow(image, file);

        std::printf("%zu-byte image, %zu tape characters at %d baud\n", size, tape.size(), Baud);
        std::printf("%-34s %7.2f s\n", "line time at 8N1", lineTime);
        std::printf("%-34s %7.2f s  %5.2f x line time%s\n", "terminal recipe 5 ms / 100 ms", recipe, recipe / lineTime,
                    recipeRun.loaded ? "" : "  (the model misread some of it)");
        std::printf("%-34s %7.2f s  %5.2f x line time  %5.2f x faster than the recipe\n", "zeltolink send --no-verify",
                    unverified, unverified / lineTime, recipe / unverified);
        std::printf("%-34s %7.2f s  %5.2f x line time  %5.2f x faster than the recipe\n", "zeltolink send (verified)",
                    verified, verified / lineTime, recipe / verified);
        std::printf("%-34s %7.2f s  %5.2f x line time  %5.2f x faster than the recipe\n",
                    "the window's send, --no-verify", window, window / lineTime, recipe / window);

        std::printf("\nthrough a USB serial adapter, against the same send with no adapter delay\n");
        std::printf("%-16s %22s %22s\n", "latency timer", "verified", "--no-verify");
        std::printf("%-16s %7.2f s  %5.2f x line %7.2f s  %5.2f x line\n", "none", verified, verified / lineTime,
                    unverified, unverified / lineTime);
        for (const double latencyMs : {1.0, 16.0}) {
            const zelto::test::AdapterDelay adapter{latencyMs * 1000, 0};
            const double adapterVerified = Zeltolink(image, file, "", adapter);
            const double adapterUnverified = Zeltolink(image, file, "--no-verify", adapter);
            std::printf("%-16s %7.2f s  %5.2f x none %7.2f s  %5.2f x none\n",
                        (std::to_string(static_cast<int>(latencyMs)) + " ms").c_str(), adapterVerified,
                        adapterVerified / verified, adapterUnverified, adapterUnverified / unverified);
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "zeltolink_bench: " << error.what() << '\n';
        return 1;
    }
}
