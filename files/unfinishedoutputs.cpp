#include "files/unfinishedoutputs.h"

#include "files/windowsapi.h"

#include <array>
#include <atomic>
#include <cstddef>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace zelto {

namespace {

using NativeChar = std::filesystem::path::value_type;

// The names live in fixed room, as a signal handler may neither allocate
// nor take a lock: room enough for the names that the systems allow.
constexpr std::size_t NameRoom = 4096;

enum SlotState : int { Free, Filling, Kept };

struct Slot {
    std::atomic<int> state{Free};
    NativeChar name[NameRoom];
};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// A conversion writes one output at a time; the window may run a few.
std::array<Slot, 8> slots;

// Removes every name kept; only what a signal handler may call.
void RemoveKeptNames()
{
    for (Slot& slot : slots) {
        if (slot.state.load() != Kept)
            continue;
#ifdef _WIN32
        DeleteFileW(slot.name);
#else
        ::unlink(slot.name);
#endif
    }
}

#ifdef _WIN32

// Called on a thread of its own; Windows then ends the program, as the
// handlers after this one do nothing more.
BOOL WINAPI OnConsoleStop(DWORD)
{
    RemoveKeptNames();
    return FALSE;
}

#else

extern "C" void OnEndingSignal(int signalNumber)
{
    RemoveKeptNames();
    // The handler went with the signal (SA_RESETHAND): the signal, raised
    // again, ends the program as it would have, once the handler returns.
    ::raise(signalNumber);
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Whether signalNumber has its default action.
bool TakesTheDefault(int signalNumber, struct sigaction& old)
{
    return ::sigaction(signalNumber, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
           old.sa_handler == SIG_DFL;
}

#endif

}  // namespace

void RemoveUnfinishedOutputsOnStop()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleStop, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    struct sigaction old = {};
    for (const int signalNumber : StopSignals) {
        if (TakesTheDefault(signalNumber, old))
            ::sigaction(signalNumber, &action, nullptr);
    }
    // A write beyond the limit then fails with EFBIG.
    if (TakesTheDefault(SIGXFSZ, old))
        ::signal(SIGXFSZ, SIG_IGN);
#endif
}

void RememberUnfinishedOutput(const std::filesystem::path& name)
{
    const std::filesystem::path::string_type& text = name.native();
    if (text.size() >= NameRoom)
        return;
    for (Slot& slot : slots) {
        int expected = Free;
        if (!slot.state.compare_exchange_strong(expected, Filling))
            continue;
        text.copy(slot.name, text.size());
        slot.name[text.size()] = 0;
        slot.state.store(Kept);
        return;
    }
}

void ForgetUnfinishedOutput(const std::filesystem::path& name)
{
    for (Slot& slot : slots) {
        if (slot.state.load() == Kept && name.native() == slot.name) {
            slot.state.store(Free);
            return;
        }
    }
}

#ifdef _WIN32

// The console's handler runs on a thread of its own: nothing to hold here.
StopSignalsHeld::StopSignalsHeld() {}
StopSignalsHeld::~StopSignalsHeld() {}

#else

StopSignalsHeld::StopSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signalNumber : StopSignals)
        sigaddset(&held, signalNumber);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
}

StopSignalsHeld::~StopSignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

#endif

}  // namespace zelto
