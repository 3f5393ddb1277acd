// A program running in a pseudo-terminal, read by a real terminal emulator
// (libvterm): what a user at a terminal would see of it.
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
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// How long a test waits for the screen before it gives up.
constexpr Millis kPatience = 5000ms;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  static constexpr Rgb hex(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

struct Colour {
  Rgb rgb;               // what the emulator shows (indexed colours through its palette)
  bool indexed = false;  // sent as a palette index rather than 24-bit
  int index = -1;        // the palette index when indexed
  bool is_default = false;  // no colour was ever selected for this cell
};

struct Cell {
  std::u32string chars;  // empty for a cell never written or erased
  int width = 1;
  Colour fg, bg;
  bool bold = false, italic = false, blink = false, reverse = false, strike = false;
  int underline = 0;

  // The first code point, a blank for an empty cell.
  char32_t glyph() const { return chars.empty() ? U' ' : chars[0]; }
  // Blank on screen: empty or one space.
  bool blank() const { return chars.empty() || chars == U" "; }
  std::string utf8() const;
  // The colours the user sees (reverse video swaps them).
  const Colour& shown_fg() const { return reverse ? bg : fg; }
  const Colour& shown_bg() const { return reverse ? fg : bg; }
};
std::ostream& operator<<(std::ostream& os, const Cell& c);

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

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  Cell cell(int col, int row) const;
  // The row as UTF-8, an empty cell as a space, full width.
  std::string row_text(int row) const;
  // Every row, with a newline after each: for failure messages.
  std::string screen_text() const;
  // Where the text first appears on one row, if it does.
  std::optional<std::pair<int, int>> find_text(std::string_view utf8) const;
  // The last frame sent has been read to its end (large frames come in
  // synchronized output), so a window that shows any of its text shows all.
  bool frame_done() const;
  // Waits for the text on screen in a whole frame.
  bool wait_shown(std::string_view text, Millis timeout = kPatience);

  // The cursor (0-based) and what the program set through the emulator.
  std::pair<int, int> cursor() const;  // {col, row}
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool alt_screen() const { return alt_screen_; }
  int mouse_mode() const { return mouse_mode_; }  // VTERM_PROP_MOUSE_*
  int bells() const { return bells_; }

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
  friend struct EmulatorCallbacks;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  int cols_ = 80, rows_ = 25;
  int master_ = -1;
  int err_fd_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  bool master_eof_ = false;
  ExitStatus status_;
  termios initial_termios_{};
  std::string raw_, err_;
  std::string replies_;  // the emulator's answers to queries, not yet written
  bool cursor_visible_ = true;
  int cursor_shape_ = 0;
  bool alt_screen_ = false;
  int mouse_mode_ = 0;
  int bells_ = 0;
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

// The reference glyph of a code page 437 character byte (0 as a space,
// 255 as U+00A0), and the PC text palette.
char32_t cp437_glyph(uint8_t ch);
Rgb pc_colour(int index);

std::string to_utf8(std::u32string_view text);
// Bytes with control characters escaped, for failure messages.
std::string printable(std::string_view bytes, size_t limit = 400);

// ---- the editor under test -------------------------------------------------

// A 4000-byte document: 80x25 cells row-major from the top-left, each a
// character byte and an attribute byte (foreground bits 0-3, background
// bits 4-6, blink bit 7).
class Picture {
 public:
  static constexpr int kCols = 80, kRows = 25;
  explicit Picture(uint8_t ch = ' ', uint8_t attr = 0x07);
  static Picture from_bytes(std::string_view bytes);  // exactly 4000 bytes
  void set(int col, int row, uint8_t ch, uint8_t attr);
  uint8_t ch(int col, int row) const { return bytes_[index(col, row)]; }
  uint8_t attr(int col, int row) const { return bytes_[index(col, row) + 1]; }
  const std::string& bytes() const { return bytes_; }

 private:
  static size_t index(int col, int row) { return static_cast<size_t>(row * kCols + col) * 2; }
  std::string bytes_;
};

// How a blinking cell may be caught: in either phase, or in one.
enum class BlinkPhase { Either, Glyph, Hidden };

// What is wrong with the cell against a character byte and attribute as the
// editor must draw them (the CP437 glyph, the PC palette in 24-bit colour;
// a blinking cell in its glyph phase, or hidden in its background colour);
// empty when it is right.
std::string cell_problem(const Cell& cell, uint8_t ch, uint8_t attr, BlinkPhase phase = BlinkPhase::Either);
// The first cell of the canvas that does not show the picture, with the
// mouse pointer (if at a cell) drawn as the PC driver draws it: attribute
// (a AND 0x77) XOR 0x77. Empty when every cell is right.
std::string picture_problem(const PtyTerminal& t, const Picture& picture,
                            std::optional<std::pair<int, int>> pointer = std::nullopt,
                            BlinkPhase phase = BlinkPhase::Either);
// Where two 4000-byte images differ, cell by cell (the first few), for
// failure messages; empty when they are equal.
std::string image_difference(std::string_view got, std::string_view want);
// Whether a blinking cell shows its hidden phase (glyph drawn in its
// background colour, or a blank on it).
bool blink_hidden(const Cell& cell, uint8_t attr);

// Everything that is not as the user had it after the program gave the
// terminal back: DEC modes left on (alternate screen, mouse reporting, SGR
// mouse, bracketed paste, synchronized output), the cursor hidden or not in
// the default style, the termios settings different from those at start.
// Empty when all is given back.
std::string given_back_problem(const PtyTerminal& t);

// The start-up banner's line: the first frame shows it over the document.
inline constexpr std::string_view kBannerLine = "ENDOOM editing utility for DOOM";
// Waits for the first frame: the terminal taken over and the banner up.
bool wait_for_banner(PtyTerminal& t, Millis timeout = kPatience);
// With the banner up: moves the pointer to the cell, closes the banner with
// a key and waits until the canvas shows the picture with the pointer there.
// Returns what is still wrong then; empty when the picture is shown.
std::string close_banner(PtyTerminal& t, const Picture& picture, std::pair<int, int> pointer = {79, 24});

// The editor with these arguments, started in dir.
StartOptions editor(std::vector<std::string> args, const std::filesystem::path& dir);
// The path of the built editor.
std::string editor_binary();

// A fresh directory removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace e2e
