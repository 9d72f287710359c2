#include "stopsignals.h"

#include <atomic>
#include <csignal>

#ifndef _WIN32
#include <signal.h>
#endif

namespace zelto {

namespace {

std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

#ifdef _WIN32
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

// Gives every stop signal to handler (SIG_DFL: the program ends). Safe in
// a signal handler.
void HandleStopSignals(void (*handler)(int))
{
#ifdef _WIN32
    // Windows puts the default handler back before it calls this one.
    for (const int signalNumber : StopSignals)
        std::signal(signalNumber, handler);
#else
    struct sigaction action = {};
    action.sa_handler = handler;
    // Held back while the handler runs, so that a second one that came at
    // the same time finds the default in place.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : StopSignals)
        sigaddset(&action.sa_mask, signalNumber);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : StopSignals)
        sigaction(signalNumber, &action, nullptr);
#endif
}

extern "C" void OnStopSignal(int)
{
    signalled = true;
    // The first stop of any kind takes the handler from all of them: a
    // second one, whichever it is, ends the program.
    HandleStopSignals(SIG_DFL);
}

}  // namespace

void CatchStopSignals()
{
    HandleStopSignals(OnStopSignal);
}

bool StopSignalled()
{
    return signalled;
}

}  // namespace zelto
