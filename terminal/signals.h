// Signals as the terminal host sees them: the handlers only note what came
// and wake the wait through a self-pipe; the host acts on them in the main
// flow. Every other signal that would end the program unasked is taken as a
// hang-up; crash signals give the terminal back and then take their course;
// SIGPIPE is ignored, so a write to a closed pipe fails with EPIPE.
#pragma once

namespace term::signals {

enum Noted : unsigned {
  kBreak = 1u << 0,      // SIGINT
  kTerminate = 1u << 1,  // SIGTERM
  kHangUp = 1u << 2,     // SIGHUP
  kSuspend = 1u << 3,    // SIGTSTP
  kContinue = 1u << 4,   // SIGCONT
  kResize = 1u << 5,     // SIGWINCH
  // SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ:
  // ended on like SIGTERM and SIGHUP.
  kOtherEnding = 1u << 6,
};
// The signals that end the program as a hang-up does.
constexpr unsigned kEnding = kTerminate | kHangUp | kOtherEnding;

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
// An ending signal noted and not yet taken: a blocked write may give up.
bool hang_up_pending();
// The first ending signal noted since install (0: none). The program ends
// on it, so it is never cleared.
int ending_signal();

// Stops the process as SIGTSTP would have (the caller gave the terminal
// back). Returns once it is continued, or at once where the system refuses
// to stop it (an orphaned process group).
void stop_self();

}  // namespace term::signals
