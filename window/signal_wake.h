// Signals reach the window's wait as SDL events: the terminal host's noting
// handlers (terminal/signals.h) fill their self-pipe, and a thread that
// sleeps on it pushes an event, which wakes SDL's event wait. The host then
// takes what was noted in its main flow.
#pragma once
#include <SDL.h>

namespace window {

// Installs the handlers and starts the watcher, once for the process.
// Returns the type of the event it pushes, or 0 when no watcher runs.
Uint32 wake_on_signals();

}  // namespace window
