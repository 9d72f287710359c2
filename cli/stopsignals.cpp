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

extern "C" void OnStopSignal(int)
{
    signalled = true;
}

}  // namespace

void CatchStopSignals()
{
#ifdef _WIN32
    // Windows puts the default handler back before it calls this one.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGBREAK})
        std::signal(signalNumber, OnStopSignal);
#else
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes with its first signal: a second one ends the program.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
#endif
}

bool StopSignalled()
{
    return signalled;
}

}  // namespace zelto
