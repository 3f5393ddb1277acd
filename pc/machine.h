// The machine around the program: the host it runs on, waiting, the clock,
// the speaker, the break and hang-up hooks and the end of the program.
#pragma once
#include <cstdint>
#include <cstdio>

#include "pc/host.h"

namespace pc {

void install_host(Host* host);
Host& host();

// Fresh machine: video, keyboard, mouse driver, hooks, pending signals.
void reset_machine();

// What a close request of the program's window is while a loop idles: the
// Esc key (the loops whose Esc asks the quit question) or the hang-up.
enum class OnClose { HangUp, Esc };

// Draw the current video memory, then block until at least one input event
// has been taken. Every polling loop calls this when a pass finds nothing.
void idle(OnClose on_close = OnClose::HangUp);
// Block for key input (read_key and read_char wait through this).
void wait_for_key();
void pause_ms(unsigned ms);
int64_t now_ms();
void tone_on(unsigned hz);
void tone_off();

// Run a pending break or hang-up; called by every query and wait.
void service_signals();

// The break hook (the system's Ctrl-Break handler); 0 ends the program
// with status 0.
using BreakHandler = int16_t (*)();
void set_break_handler(BreakHandler handler);
// Taken when the terminal goes away: writes the emergency copy.
using HangUpHandler = void (*)();
void set_hang_up_handler(HangUpHandler handler);

// Host side: signals noted in the main flow. A break sent from outside the
// program (rather than typed) is due the emergency copy: copy_due says so.
void take_break(bool copy_due = false);
void take_hang_up(int status);
// The user asked to close the program's window. Held like a break: taken
// as the Esc key inside an idle() that says so, anywhere else as the
// hang-up with this status.
void take_close_request(int status);
// A break, hang-up or close request handed over and not yet acted on. A host's wait returns
// at once while this holds, so nothing blocks with one outstanding.
bool signal_pending();
// While the break handler runs: whether its break is due the emergency copy.
bool break_copy_due();

// The program's state for the status row, asked before each frame.
using StatusSource = void (*)(StatusState& state);
void set_status_source(StatusSource source);
// Host side: a press of a button (0 left, 1 right) on a column of the
// status row. Only the editing loops act on one (take_status_click); a
// wait anywhere else drops it.
void take_status_press(int col, int button);
struct StatusClick {
  StatusTarget target;
  int button;
};
// The press on the status row waiting, taken.
bool take_status_click(StatusClick& out);

// Give the terminal back, flush standard output, leave with this status.
[[noreturn]] void end_program(int status);
// The host lost what it shows the program on, found in the main flow (not
// in a signal handler) inside whatever draw or wait was under way: the
// hang-up at once, with this status; an end already under way is finished
// instead, its copy not written twice.
[[noreturn]] void hang_up_now(int status);

// Where the program's texts go: standard output unless a test captures it.
std::FILE* standard_output();
std::FILE* standard_error();
void set_standard_streams(std::FILE* out, std::FILE* err);

}  // namespace pc
