// The terminal's modes: taking it over (raw input, alternate screen, mouse
// reporting, bracketed paste) and giving it back exactly as it was.
#pragma once
#include <string_view>

#include <termios.h>

namespace term::tty {

// The title the terminal shows is kept on its stack while the editor sets
// its own, and comes back with the terminal.
inline constexpr std::string_view kTitlePush = "\x1b[22;0t";
inline constexpr std::string_view kTitlePop = "\x1b[23;0t";

// Sent when the terminal is taken over.
inline constexpr std::string_view kTakeOver =
    "\x1b[22;0t"    // the title pushed
    "\x1b[?1049h"   // alternate screen
    "\x1b[?25l"     // terminal cursor hidden
    "\x1b[?1000h"   // button presses and releases
    "\x1b[?1002h"   // motion while a button is held
    "\x1b[?1003h"   // any motion
    "\x1b[?1006h"   // SGR report form
    "\x1b[?2004h";  // bracketed paste

static_assert(kTakeOver.substr(0, kTitlePush.size()) == kTitlePush);

// Undoes kTakeOver in reverse order. It starts by ending synchronized output
// and resetting the colours, so a frame cut off by a crash cannot leave the
// user's screen frozen or coloured.
inline constexpr std::string_view kGiveBack =
    "\x1b[?2026l"
    "\x1b[?2004l"
    "\x1b[?1006l"
    "\x1b[?1003l"
    "\x1b[?1002l"
    "\x1b[?1000l"
    "\x1b[0m"
    "\x1b[0 q"      // the user's own cursor style
    "\x1b[?25h"
    "\x1b[23;0t"    // the title popped
    "\x1b[?1049l";

// Pointer reports in pixels (mode 1016), set after the SGR cell form and
// followed by the question whether it is set, whose answer marks where in
// the input the reports turn to pixels.
inline constexpr std::string_view kPixelsOn = "\x1b[?1016h\x1b[?1016$p";
// In xterm the report forms share one setting, and a reset of 1016 leaves
// the oldest form: the SGR cell form is set again.
inline constexpr std::string_view kPixelsOff = "\x1b[?1016l\x1b[?1006h\x1b[?1016$p";
// Given back before kGiveBack while pixel reports are wanted.
inline constexpr std::string_view kPixelsGiveBack = "\x1b[?1016l";

// The modes while taken over: bytes arrive one by one, unechoed and
// untranslated (Ctrl-C, Ctrl-Z, Ctrl-\, Ctrl-S, Ctrl-Q are keys), and output
// goes out exactly as written.
termios raw_mode(const termios& cooked);

// Writes every byte, whatever EINTR, EAGAIN and partial writes say. Gives up
// when the descriptor fails, when it accepts nothing for stall_ms (-1: never
// give up on a live terminal), or when give_up() says so after a signal.
// Safe in a signal handler when give_up is.
bool write_all(int fd, std::string_view bytes, int stall_ms = -1, bool (*give_up)() = nullptr);

// Saves the modes of in, makes it raw and sends kTakeOver to out. False when
// in is not a terminal (nothing is changed then).
bool take_over(int in, int out);
// Applies raw mode and kTakeOver again, for when something else may have
// changed them (after the process was stopped from outside).
void reassert();
// Sends kGiveBack and restores the saved modes, once per take_over. Uses
// only async-signal-safe calls, so crash handlers give the terminal back
// through it too.
void give_back();
bool taken_over();

// Pixel reports wanted or not: sends kPixelsOn or kPixelsOff while taken
// over, and is remembered, so that giving back ends them and taking over
// again (after a suspend) sets them again.
void set_pixel_reports(bool on);
bool pixel_reports();

// The terminal's size in cells; false when it does not say (a size of 0).
bool size(int fd, int& cols, int& rows);

}  // namespace term::tty
