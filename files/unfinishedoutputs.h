#pragma once

#include <filesystem>

#ifndef _WIN32
#include <signal.h>
#endif

// The new files of outputs still being written (nativefile.h), kept by name
// where a signal that ends the program can find them and remove them:
// else Ctrl+C leaves a hidden file as large as the output beside it.
namespace zelto {

// From now on, Ctrl+C and the signals that end a program (where the system
// has them: SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) remove the new files first,
// and then end it as they would have; one the program was started to
// ignore, or that it already handles, is left alone. A file-size limit
// becomes a failed write, reported like a full disk, instead of ending the
// program. Every program that writes outputs calls this first.
void RemoveUnfinishedOutputsOnStop();

// Keeps name until ForgetUnfinishedOutput. A name beyond the room kept for
// each, or beyond the number of outputs kept at once, is not kept.
void RememberUnfinishedOutput(const std::filesystem::path& name);

// Forgets name, once it is removed or has taken the output's place.
void ForgetUnfinishedOutput(const std::filesystem::path& name);

// While it lives, the signals above wait on this thread, so that a new
// file is made and its name kept with none coming in between.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
    ~StopSignalsHeld();

private:
#ifndef _WIN32
    sigset_t before_;
#endif
};

}  // namespace zelto
