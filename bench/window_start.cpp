// window_start: how long a program takes from its start until its first
// window is mapped on the X display, the median of RUNS runs, for the
// window and for a minimal Qt main window of the same size taken in turn.
// Usage: window_start RUNS PROGRAM [ARGS...] -- REFERENCE [ARGS...]
// Run it on a display without a window manager (xvfb-run), so that
// nothing but the programs themselves decides when a window maps.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;
};

// Starts the program and returns the milliseconds until the display maps a
// window of its own (not an override-redirect popup), then ends it.
std::optional<double> TimeToMapped(const Connection& display, const std::vector<char*>& command)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        execvp(command[0], command.data());
        std::perror(command[0]);
        _exit(127);
    }
    std::optional<double> mapped;
    while (!mapped) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(display.x), &std::free);
        if (!event)
            break;
        if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
            continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (map->event == display.root && !map->override_redirect)
            mapped = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return mapped;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto separator = std::find_if(argv + 2, argv + argc, [](const char* word) { return std::strcmp(word, "--") == 0; });
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc < 5 || runs < 1 || separator == argv + argc || separator == argv + 2 || separator + 1 == argv + argc) {
        std::fprintf(stderr, "Usage: window_start RUNS PROGRAM [ARGS...] -- REFERENCE [ARGS...]\n");
        return 2;
    }
    std::vector<char*> program(argv + 2, separator);
    program.push_back(nullptr);
    std::vector<char*> reference(separator + 1, argv + argc);
    reference.push_back(nullptr);

    Connection display;
    display.x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display.x)) {
        std::fprintf(stderr, "window_start: no X display\n");
        return 1;
    }
    display.root = xcb_setup_roots_iterator(xcb_get_setup(display.x)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display.x, display.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(display.x);

    std::vector<double> programTimes, referenceTimes;
    // In turn, so that a busy spell of the machine falls on both alike.
    for (int run = 0; run < runs; ++run) {
        for (auto [command, times] : {std::pair{&program, &programTimes}, std::pair{&reference, &referenceTimes}}) {
            const std::optional<double> time = TimeToMapped(display, *command);
            if (!time) {
                std::fprintf(stderr, "window_start: %s mapped no window\n", (*command)[0]);
                return 1;
            }
            times->push_back(*time);
        }
    }
    const double programMedian = Median(programTimes), referenceMedian = Median(referenceTimes);
    std::printf("%-40s %7.1f ms\n", program[0], programMedian);
    std::printf("%-40s %7.1f ms\n", reference[0], referenceMedian);
    std::printf("ratio %.2f (median of %d runs each, start to mapped)\n", programMedian / referenceMedian, runs);
    xcb_disconnect(display.x);
    return 0;
}
