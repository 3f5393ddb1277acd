// A program running in a pseudo-terminal, read by a real terminal emulator
// (libvterm, through vt::Screen): what a user at a terminal would see of it.
//
// Coordinates are 0-based everywhere (column, row), as in the emulator;
// send_mouse turns them into the 1-based cells of a mouse report.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/vterm_screen.h"

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// How long a test waits for the screen before it gives up.
constexpr Millis kPatience = 5000ms;

using vt::Cell;
using vt::Colour;
using vt::Rgb;
using vt::to_utf8;

struct ExitStatus {
  enum class Kind { Running, Exited, Signaled } kind = Kind::Running;
  int value = 0;  // exit status or signal number

  static ExitStatus exited(int code) { return {Kind::Exited, code}; }
  static ExitStatus signaled(int sig) { return {Kind::Signaled, sig}; }
  static ExitStatus from_wait(int wstatus);
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::ostream& operator<<(std::ostream& os, const ExitStatus& s);

struct StartOptions {
  std::string program;
  std::vector<std::string> args;  // argv[1] on
  // Set (value) or remove (nullopt) environment variables; applied after
  // the defaults TERM=xterm-256color and COLORTERM=truecolor.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  int cols = 80, rows = 25;
  std::filesystem::path cwd;  // empty: the test's own
  // Standard error to a pipe of its own (stderr_output) instead of the terminal.
  bool separate_stderr = true;
};

// Key sequences as an xterm sends them.
namespace key {
inline constexpr std::string_view Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D";
inline constexpr std::string_view Home = "\x1b[H", End = "\x1b[F";
inline constexpr std::string_view Insert = "\x1b[2~", Delete = "\x1b[3~";
inline constexpr std::string_view PageUp = "\x1b[5~", PageDown = "\x1b[6~";
inline constexpr std::string_view F1 = "\x1bOP", F2 = "\x1bOQ", F3 = "\x1bOR", F4 = "\x1bOS";
inline constexpr std::string_view F5 = "\x1b[15~", F6 = "\x1b[17~", F7 = "\x1b[18~", F8 = "\x1b[19~";
inline constexpr std::string_view F9 = "\x1b[20~", F10 = "\x1b[21~", F11 = "\x1b[23~", F12 = "\x1b[24~";
inline constexpr std::string_view Enter = "\r", Tab = "\t", Backspace = "\x7f", Esc = "\x1b";
// Ctrl with a letter: its control byte.
std::string ctrl(char letter);
// Alt with a character: ESC before it.
std::string alt(char c);
// xterm's modifier form of a CSI key: modified(Up, 5) is CSI 1;5A (Ctrl-Up),
// modified(Delete, 2) is CSI 3;2~. Modifier: 2 Shift, 3 Alt, 5 Ctrl.
std::string modified(std::string_view csi_key, int modifier);
// Text as a bracketed paste.
std::string paste(std::string_view text);
}  // namespace key

enum class MouseButton { Left = 0, Middle = 1, Right = 2, None = 3, WheelUp = 64, WheelDown = 65 };
enum class MouseAction { Press, Release, Motion };

class PtyTerminal {
 public:
  PtyTerminal();
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program in a new pseudo-terminal of cols x rows, as the
  // leader of a session whose controlling terminal it is.
  void start(const StartOptions& options);

  // Input as typed at the terminal. Output is taken in meanwhile, so a
  // large paste cannot deadlock against a program that draws.
  void send(std::string_view bytes);
  // An SGR (1006) mouse report at the 0-based cell; modifiers are added to
  // the button code (4 Shift, 8 Alt, 16 Ctrl). Motion with a button held
  // reports that button, without one MouseButton::None.
  void send_mouse(MouseButton button, int col, int row, MouseAction action, int modifiers = 0);
  // New window size: the kernel sends SIGWINCH to the program.
  void resize(int cols, int rows);
  void kill(int sig);

  // Takes output into the emulator until pred holds or the time is up;
  // returns the last value of pred. Stops early once the program is gone
  // and its last output is read.
  bool wait_until(const std::function<bool()>& pred, Millis timeout = kPatience);
  bool wait_for_text(std::string_view utf8, Millis timeout = kPatience);
  // Takes whatever output arrives within the time (for checking that
  // nothing more comes).
  void take_output_for(Millis duration);
  // Waits for the program to end, reading its output to the end; Running
  // when it has not ended in time.
  ExitStatus wait_exit(Millis timeout = kPatience);
  bool running();

  // What the terminal shows, as vt::Screen tells it.
  int cols() const { return screen_->cols(); }
  int rows() const { return screen_->rows(); }
  Cell cell(int col, int row) const { return screen_->cell(col, row); }
  std::string row_text(int row) const { return screen_->row_text(row); }
  std::string screen_text() const { return screen_->screen_text(); }
  std::optional<std::pair<int, int>> find_text(std::string_view utf8) const { return screen_->find_text(utf8); }
  // The last frame sent has been read to its end (large frames come in
  // synchronized output), so a window that shows any of its text shows all.
  bool frame_done() const;
  // Waits for the text on screen in a whole frame.
  bool wait_shown(std::string_view text, Millis timeout = kPatience);

  // The cursor (0-based) and what the program set through the emulator.
  std::pair<int, int> cursor() const { return screen_->cursor(); }  // {col, row}
  bool cursor_visible() const { return screen_->cursor_visible(); }
  int cursor_shape() const { return screen_->cursor_shape(); }  // a vt::CursorShape
  bool alt_screen() const { return screen_->alt_screen(); }
  int mouse_mode() const { return screen_->mouse_mode(); }  // VTERM_PROP_MOUSE_*
  int bells() const { return screen_->bells(); }

  // Every byte the program wrote to the terminal so far.
  const std::string& raw_output() const { return raw_; }
  const std::string& stderr_output() const { return err_; }
  // Standard output with the terminal's newline translation (ONLCR) undone.
  std::string output_text() const;

  // The terminal's settings: now (read through the master, which on Linux
  // answers for the program's side), and as they were before the program ran.
  termios termios_now() const;
  const termios& termios_at_start() const { return initial_termios_; }

  pid_t pid() const { return pid_; }
  // How often the program's main thread has been switched out so far
  // (voluntary and not): it grows with every wake-up, so an idle program
  // keeps it still.
  long context_switches() const;
  // Waits until the main thread sleeps and stays asleep for a few
  // milliseconds, taking output meanwhile.
  bool wait_until_asleep(Millis timeout = kPatience);

 private:
  // Reads what is ready, waiting at most timeout; false when nothing came.
  bool pump(Millis timeout);
  void feed(const char* bytes, size_t n);
  void flush_replies();
  void reap();
  bool finished() const;

  std::unique_ptr<vt::Screen> screen_;  // from start() on
  int master_ = -1;
  int err_fd_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  bool master_eof_ = false;
  ExitStatus status_;
  termios initial_termios_{};
  std::string raw_, err_;
  std::string replies_;  // the emulator's answers to queries, not yet written
};

// Runs a program with pipes for standard input, output and error (no
// terminal at all), feeding it stdin_data.
struct PipedResult {
  std::string out, err;
  ExitStatus status;
};
PipedResult run_piped(const StartOptions& options, std::string_view stdin_data = {},
                      Millis timeout = kPatience);

// What the DEC private modes (CSI ? n h / l) and the cursor style (DECSCUSR)
// were left at by a stream of terminal output.
struct ModeLog {
  std::map<int, bool> modes;          // last setting of each mode seen
  std::optional<int> cursor_style;    // last DECSCUSR parameter (0 when omitted)
  std::optional<bool> mode(int n) const;
};
ModeLog scan_modes(std::string_view output);

// The first byte that reaches the terminal as a control character rather
// than inside an escape sequence (C0, DEL, or a C1 code point in UTF-8), or
// malformed UTF-8; nullopt when there is none.
std::optional<std::string> find_stray_control(std::string_view output);

// Bytes with control characters escaped, for failure messages.
std::string printable(std::string_view bytes, size_t limit = 400);

// Everything that is not as the user had it after the program gave the
// terminal back: DEC modes left on (alternate screen, mouse reporting, SGR
// mouse, bracketed paste, synchronized output), the cursor hidden or not in
// the default style, the termios settings different from those at start.
// Empty when all is given back.
std::string given_back_problem(const PtyTerminal& t);

}  // namespace e2e
