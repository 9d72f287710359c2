#pragma once

namespace zelto {

// Ctrl+C, and where the system has them SIGTERM and SIGHUP, ask the run to
// stop instead of ending the program where it stands: the board is then
// left at its prompt. A second signal, of any of these kinds, ends the
// program at once.
void CatchStopSignals();

// Whether such a signal has come since CatchStopSignals.
bool StopSignalled();

}  // namespace zelto
