#include "terminal/terminal_host.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include <poll.h>
#include <unistd.h>

#include "pc/machine.h"
#include "pc/video.h"
#include "terminal/clock.h"
#include "terminal/decoder.h"
#include "terminal/hand_over_pass.h"
#include "vga/palette.h"
#include "terminal/renderer.h"
#include "vga/cp437_text.h"
#include "terminal/signal_actions.h"
#include "terminal/signals.h"
#include "sound/speaker.h"
#include "terminal/timers.h"
#include "terminal/too_small.h"
#include "terminal/tty.h"
#include "terminal/unseen_input.h"

namespace term {
namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;
constexpr int kHangUpStatus = 128 + SIGHUP;
constexpr size_t kReadSize = 4096;
// How long the terminal has to answer each question about pointer pixels.
constexpr int kAnswerWaitMs = 100;
constexpr std::string_view kAskPixelMode = "\x1b[?1016$p";  // DECRQM
constexpr std::string_view kAskCellSize = "\x1b[16t";
constexpr std::string_view kAskAreaSize = "\x1b[14t";

// The program's texts wait here while the terminal is taken over, and
// appear on the user's screen after it is given back.
char stdout_buffer[64 * 1024];
char stderr_buffer[16 * 1024];

std::terminate_handler previous_terminate = nullptr;

void give_back_at_exit() { tty::give_back(); }

void give_back_on_terminate() {
  tty::give_back();
  std::fflush(stdout);
  // The report of the exception must not stay in a buffer abort() drops.
  std::fflush(stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (previous_terminate) previous_terminate();
  std::abort();
}

// Why there is no terminal to run on; nullptr when there is one.
const char* no_terminal_reason() {
  if (!isatty(kIn)) return "VELLUMIX needs a terminal: standard input is not one.";
  if (!isatty(kOut)) return "VELLUMIX needs a terminal: standard output is not one.";
  const char* t = std::getenv("TERM");
  if (!t) return "VELLUMIX needs a terminal: TERM is not set.";
  if (!*t) return "VELLUMIX needs a terminal: TERM is empty.";
  if (std::strcmp(t, "dumb") == 0) return "VELLUMIX needs a terminal that can draw: TERM is dumb.";
  return nullptr;
}

// What one poll of the terminal and the wake-up pipe found.
enum class Look {
  Quiet,        // the timeout ran out
  Interrupted,  // a signal came first
  Woken,        // a signal was noted meanwhile; its pipe is drained
  Readable,     // the terminal has input
  Gone,         // the terminal can't be polled any more
};

class TerminalHost final : public pc::Host, InputSource, signals::Actions {
 public:
  TerminalHost() : renderer_(vga::choose_colour_depth(std::getenv("TERM"), std::getenv("COLORTERM"))) {}

  bool pointing_device() override { return no_terminal_reason() == nullptr; }
  const char* no_pointing_device_reason() override { return no_terminal_reason(); }

  void draw(const pc::Video& video) override {
    video_ = &video;
    if (!tty::taken_over() && !hung_up_) take_over();
    act_on_signals();
    // A break or hang-up is acted on before anything more is drawn.
    if (pc::signal_pending()) return;
    present();
  }

  bool wait(int64_t deadline_ms) override;

  // Pixel reports only while a mode asks for the finer pointer.
  void want_fine_pointer(bool on) override;
  bool fine_pointer() override { return fine_wanted_ && decoder_.pixels(); }

  bool wants_status() override { return true; }
  void show_status(const pc::StatusState& state) override {
    status_ = state;
    status_known_ = true;
  }

  void tone_on(unsigned hz) override { speaker::tone_on(hz); }
  void tone_off() override { speaker::tone_off(); }

  int64_t now_ms() override { return monotonic_ms(); }

  void give_back() override {
    tty::give_back();
    decoder_.stop_pixels();
  }

  [[noreturn]] void end_process(int status) override {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
  }

 private:
  void take_over();
  // The screen may hold anything now: the next frame, canvas or notice, is
  // drawn whole.
  void redraw_whole() {
    whole_ = true;
    notice_shown_ = false;
  }
  void present();
  void set_title(std::string& out);
  void act_on_signals() { signals::act_on(*this); }
  // What a suspend, a continue and a resize do to the terminal.
  bool before_stop() override;
  void after_stop() override { tty::take_over(kIn, kOut); }
  // Whoever had the terminal meanwhile may have changed its modes and its
  // screen.
  void continued() override { tty::reassert(); }
  bool follows_size() const override { return true; }
  void redraw() override;
  void read_size();
  // The notice stands in for the canvas: input would change what the user
  // can't see.
  bool canvas_hidden() const { return tty::taken_over() && !fits_canvas(cols_, rows_); }
  // The terminal is gone: the program ends through its hang-up hook.
  void hang_up() {
    hung_up_ = true;
    pc::take_hang_up(kHangUpStatus);
  }
  bool read_input();
  // The decoded events, to pc or, while the notice stands in for the
  // canvas, to what stands in for it.
  bool next(InputEvent& event) override { return decoder_.next(event); }
  bool pending() const override { return decoder_.pending(); }
  HandOver give(const InputEvent& event) override;
  Pass hand_over_events();
  void ring_for_dropped_input();
  Look look(int timeout_ms);
  // Reads input until answered() holds or kAnswerWaitMs pass; what else
  // comes meanwhile waits in the decoder for the next wait, in order.
  bool await_answer(const std::function<bool()>& answered);
  void start_pixels();
  void ask_cell_size();

  Renderer renderer_;
  Decoder decoder_;
  const pc::Video* video_ = nullptr;
  bool installed_ = false;
  bool hung_up_ = false;
  int wake_fd_ = -1;
  int cols_ = 0, rows_ = 0;
  bool whole_ = true;           // next canvas frame clears and draws everything
  bool notice_shown_ = false;
  int notice_cols_ = 0, notice_rows_ = 0;
  bool blink_shown_ = true;
  int64_t blink_due_ = -1;
  int64_t escape_due_ = -1;
  HandOverPass pass_;
  pc::StatusState status_{};
  bool status_known_ = false;
  std::string title_;  // as last set; empty: none set yet
  bool ring_ = false;  // input was dropped that rings
  // When the last input was dropped that would ring (-1: none yet).
  int64_t dropped_at_ = -1;
  std::string out_;
  bool fine_wanted_ = false;
  bool mode_asked_ = false;    // DECRQM 1016 asked once a run
  bool cell_known_ = false;    // the cell size was asked since the last resize
  bool cell_from_area_ = false;  // CSI 14 t answered where CSI 16 t did not
};

void TerminalHost::take_over() {
  if (!installed_) {
    installed_ = true;
    // Every way out gives the terminal back, installed before it is taken.
    std::fflush(stdout);
    std::fflush(stderr);
    std::setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
    std::setvbuf(stderr, stderr_buffer, _IOFBF, sizeof stderr_buffer);
    std::atexit(give_back_at_exit);
    previous_terminate = std::set_terminate(give_back_on_terminate);
    signals::install_crash_handlers();
    wake_fd_ = signals::install();
  }
  if (!tty::take_over(kIn, kOut)) return;
  // A title pushed anew is set anew.
  title_.clear();
  read_size();
  redraw_whole();
}

void TerminalHost::read_size() {
  if (!tty::size(kOut, cols_, rows_)) cols_ = rows_ = 0;
  decoder_.set_cells(cols_, rows_);
}

void TerminalHost::want_fine_pointer(bool on) {
  if (on == fine_wanted_) return;
  fine_wanted_ = on;
  if (!on) {
    if (!tty::pixel_reports()) return;
    tty::set_pixel_reports(false);
    // Until the terminal says the mode is reset, reports may still be pixels.
    if (tty::taken_over()) await_answer([&] { return !decoder_.pixels(); });
    decoder_.stop_pixels();
    return;
  }
  if (tty::taken_over() && !hung_up_) start_pixels();
}

// DECRQM first (once a run): a terminal that does not know mode 1016 is
// asked nothing more; then the cell size; then the reports.
void TerminalHost::start_pixels() {
  if (!mode_asked_) {
    mode_asked_ = true;
    tty::write_all(kOut, kAskPixelMode, -1, signals::hang_up_pending);
    await_answer([&] { return decoder_.answers().pixel_mode >= 0; });
  }
  // 1 set, 2 reset, 3 set for good; 0 unknown and 4 reset for good.
  int mode = decoder_.answers().pixel_mode;
  if (mode != 1 && mode != 2 && mode != 3) return;
  if (!cell_known_) ask_cell_size();
  int w = 0, h = 0;
  if (!decoder_.cell_pixels(w, h)) return;
  tty::set_pixel_reports(true);
  await_answer([&] { return decoder_.pixels(); });
}

// CSI 16 t, and where that brings no size, CSI 14 t divided by the cells.
void TerminalHost::ask_cell_size() {
  cell_known_ = true;
  const TerminalAnswers& a = decoder_.answers();
  const int cells_before = a.cell_answers, areas_before = a.area_answers;
  tty::write_all(kOut, kAskCellSize, -1, signals::hang_up_pending);
  cell_from_area_ = false;
  // A terminal that answers 0;0 does not know.
  if (await_answer([&] { return a.cell_answers > cells_before; }) && a.cell_width > 0 && a.cell_height > 0) return;
  if (hung_up_ || pc::signal_pending()) return;
  tty::write_all(kOut, kAskAreaSize, -1, signals::hang_up_pending);
  cell_from_area_ = await_answer([&] { return a.area_answers > areas_before; });
}

bool TerminalHost::await_answer(const std::function<bool()>& answered) {
  const int64_t until = now_ms() + kAnswerWaitMs;
  while (!answered()) {
    int64_t now = now_ms();
    if (now >= until || hung_up_) return false;
    Look found = look(static_cast<int>(until - now));
    if (found == Look::Gone) {
      hang_up();
      return false;
    }
    if (found == Look::Quiet) return false;
    if (found != Look::Readable) {
      // A signal is acted on as always; a break or hang-up ends the asking.
      act_on_signals();
      if (hung_up_ || pc::signal_pending()) return false;
      continue;
    }
    read_input();
    escape_due_ = decoder_.holding() ? now_ms() + kEscapeDelayMs : -1;
  }
  return true;
}

void TerminalHost::present() {
  if (!tty::taken_over() || !video_) return;
  out_.clear();
  if (!fits_canvas(cols_, rows_)) {
    if (!notice_shown_ || notice_cols_ != cols_ || notice_rows_ != rows_) {
      out_ = too_small_frame(cols_, rows_);
      notice_shown_ = true;
      notice_cols_ = cols_;
      notice_rows_ = rows_;
    }
    whole_ = true;
  } else {
    // A whole frame starts by clearing the screen: nothing is left beside
    // the canvas in a larger terminal.
    if (whole_) renderer_.invalidate();
    // The status row stands on row 26 where there is one; the title says
    // what it would where there is not.
    uint8_t status_cells[pc::kStatusColumns * 2];
    bool status_row = status_known_ && rows_ > pc::kRows;
    if (status_row) pc::lay_out_status(status_, status_cells);
    if (status_known_ && !status_row) set_title(out_);
    renderer_.frame(*video_, status_row ? status_cells : nullptr, blink_shown_, out_);
    whole_ = false;
    notice_shown_ = false;
  }
  if (!notice_shown_ && renderer_.blinking()) {
    if (blink_due_ < 0) blink_due_ = now_ms() + kBlinkPhaseMs;
  } else {
    blink_due_ = -1;
    blink_shown_ = true;
  }
  if (!out_.empty()) tty::write_all(kOut, out_, -1, signals::hang_up_pending);
}

// VELLUMIX - NAME *, the mode and what it paints with, set only when it
// changed.
void TerminalHost::set_title(std::string& out) {
  std::string title = "VELLUMIX - ";
  title += status_.name[0] ? vga::cp437_to_utf8(status_.name) : std::string("no name");
  if (status_.changed) title += " *";
  title += " - ";
  title += status_.mode;
  // The mode's own setting, which the status row would show.
  if (status_.mode_glyph != 0) title += " " + vga::cp437_to_utf8(std::string(1, static_cast<char>(status_.mode_glyph)));
  if (status_.brush_sized) title += " size " + std::to_string(status_.brush_size);
  if (status_.mirror[0]) title += std::string(" ") + status_.mirror;
  if (title == title_) return;
  title_ = title;
  out += "\x1b]2;" + title + "\x07";
}

bool TerminalHost::before_stop() {
  if (!tty::taken_over()) return false;
  give_back();
  return true;
}

void TerminalHost::redraw() {
  read_size();
  // A new size may come with a new font: the cell size is asked again, at
  // once while pixel reports are on (the answer is read as it comes).
  cell_known_ = false;
  if (tty::pixel_reports() && tty::taken_over()) {
    tty::write_all(kOut, cell_from_area_ ? kAskAreaSize : kAskCellSize, -1, signals::hang_up_pending);
    cell_known_ = true;
  }
  redraw_whole();
  if (!pc::signal_pending()) present();
}

// Returns whether the read may have left more bytes behind.
bool TerminalHost::read_input() {
  uint8_t buf[kReadSize];
  ssize_t n = read(kIn, buf, sizeof buf);
  if (n > 0) {
    decoder_.push(buf, static_cast<size_t>(n));
    return n == static_cast<ssize_t>(sizeof buf);
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  // End of file or EIO: the terminal is gone.
  hang_up();
  return false;
}

HandOver TerminalHost::give(const InputEvent& event) {
  if (!canvas_hidden()) return hand_over(event);
  HandOver result = hand_over_unseen(event);
  if (result == HandOver::Ignored && drop_rings(event)) ring_ = true;
  return result;
}

Pass TerminalHost::hand_over_events() {
  ring_ = false;
  Pass pass = pass_.run(*this);
  if (ring_) ring_for_dropped_input();
  return pass;
}

// Once for each burst: a paste, a word typed, a key held down ring once.
void TerminalHost::ring_for_dropped_input() {
  int64_t now = now_ms();
  bool new_burst = dropped_at_ < 0 || now - dropped_at_ >= kBurstGapMs;
  dropped_at_ = now;
  if (new_burst) tty::write_all(kOut, "\a", -1, signals::hang_up_pending);
}

Look TerminalHost::look(int timeout_ms) {
  pollfd fds[2] = {{kIn, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int ready = poll(fds, 2, timeout_ms);
  if (ready < 0) return errno == EINTR ? Look::Interrupted : Look::Gone;
  if (ready == 0) return Look::Quiet;
  if (fds[0].revents & POLLNVAL) return Look::Gone;
  if (fds[1].revents) {
    signals::drain();
    // The signal is acted on before the input: after a resize, the input
    // that follows it meets the new size.
    return Look::Woken;
  }
  return Look::Readable;
}

bool TerminalHost::wait(int64_t deadline_ms) {
  if (hung_up_) {
    hang_up();
    return true;
  }
  // What a draw or an earlier wait handed over is acted on first: blocking
  // now would keep it waiting for the next key.
  if (pc::signal_pending()) return true;
  // Waiting on the user alone: no sound device stays open meanwhile.
  if (deadline_ms < 0) speaker::settle();
  Pass pass = hand_over_events();
  while (pass != Pass::Stop) {
    act_on_signals();
    if (hung_up_ || pc::signal_pending()) return true;
    int64_t now = now_ms();
    if (escape_due_ >= 0 && now >= escape_due_) {
      decoder_.flush();
      escape_due_ = -1;
      pass = std::max(pass, hand_over_events());
      if (pass == Pass::Stop) break;
    }
    if (blink_due_ >= 0 && now >= blink_due_) {
      // Not input: the wait goes on after the redraw.
      blink_shown_ = !blink_shown_;
      blink_due_ = now + kBlinkPhaseMs;
      present();
    }
    bool handed = pass == Pass::Handed;
    if (!handed && deadline_ms >= 0 && now >= deadline_ms) return false;
    Look found = look(handed ? 0 : poll_timeout(now, deadline_ms, escape_due_, blink_due_));
    if (found == Look::Gone) {
      hang_up();
      return true;
    }
    // Everything readable has been taken.
    if (found == Look::Quiet && handed) return true;
    if (found != Look::Readable) continue;
    bool more = read_input();
    if (hung_up_) return true;
    pass = std::max(pass, hand_over_events());
    // The timer runs from the last byte of the partial sequence.
    escape_due_ = decoder_.holding() ? now_ms() + kEscapeDelayMs : -1;
    // A short read took all there was: the key goes to the program at
    // once, without another look at the terminal.
    if (pass == Pass::Handed && !more) return true;
  }
  return true;
}

}  // namespace

pc::Host& terminal_host() {
  static TerminalHost host;
  return host;
}

}  // namespace term
