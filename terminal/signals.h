// Signals as the terminal host sees them: the handlers only note what came
// and wake the wait through a self-pipe; the host acts on them in the main
// flow. Crash signals give the terminal back and then take their course.
#pragma once

namespace term::signals {

enum Noted : unsigned {
  kBreak = 1u << 0,      // SIGINT
  kTerminate = 1u << 1,  // SIGTERM
  kHangUp = 1u << 2,     // SIGHUP
  kSuspend = 1u << 3,    // SIGTSTP
  kContinue = 1u << 4,   // SIGCONT
  kResize = 1u << 5,     // SIGWINCH
};

// Installs the noting handlers (once) and returns the descriptor that becomes
// readable whenever one of them runs.
int install();
// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT: they
// give the terminal back, then the signal's default action follows.
void install_crash_handlers();

// What was noted since the last call (a set of Noted), cleared.
unsigned take();
// Clears these without acting on them.
void forget(unsigned which);
// Empties the self-pipe after it woke a wait.
void drain();
// SIGTERM or SIGHUP noted and not yet taken: a blocked write may give up.
bool hang_up_pending();

// Stops the process as SIGTSTP would have (the caller gave the terminal
// back). Returns once it is continued, or at once where the system refuses
// to stop it (an orphaned process group).
void stop_self();

}  // namespace term::signals
