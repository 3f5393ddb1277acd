#include "pc/machine.h"

#include <cstdlib>

#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"

namespace pc {
namespace {

Host* current_host = nullptr;
BreakHandler break_handler = nullptr;
HangUpHandler hang_up_handler = nullptr;
bool break_pending = false;
bool copy_due_pending = false;
bool copy_due_now = false;  // the break being handled
int hang_up_status = -1;  // -1: none pending
int close_status = -1;    // a close request's hang-up status; -1: none
bool close_is_esc = false;  // inside an idle(OnClose::Esc)
bool servicing = false;
bool in_hang_up_hook = false;
int ending_status = -1;  // end_program's, once it began
StatusSource status_source = nullptr;
bool status_press_pending = false;
StatusClick status_press{};
std::FILE* out_stream = nullptr;
std::FILE* err_stream = nullptr;

// Status the system gives a program that its break signal ends unhandled.
constexpr int kUnhandledBreakStatus = 130;

}  // namespace

void install_host(Host* h) { current_host = h; }
Host& host() { return *current_host; }

void reset_machine() {
  reset_video();
  reset_keyboard();
  reset_mouse_driver();
  break_handler = nullptr;
  hang_up_handler = nullptr;
  break_pending = false;
  copy_due_pending = false;
  copy_due_now = false;
  hang_up_status = -1;
  close_status = -1;
  close_is_esc = false;
  servicing = false;
  in_hang_up_hook = false;
  ending_status = -1;
  status_source = nullptr;
  status_press_pending = false;
}

namespace {

// The Esc key word, as the BIOS gives it, typed without shift keys.
constexpr uint16_t kEscWord = 0x011B;

void act_on_close_request() {
  if (close_status < 0) return;
  int status = close_status;
  close_status = -1;
  // A full keyboard buffer cannot take the Esc: the hang-up loses nothing.
  if (close_is_esc && store_key(kEscWord, 0)) return;
  take_hang_up(status);
}

}  // namespace

void service_signals() {
  // A handler's own queries must not run it again.
  if (servicing) return;
  act_on_close_request();
  if (hang_up_status >= 0) {
    int status = hang_up_status;
    hang_up_status = -1;
    servicing = true;
    in_hang_up_hook = true;
    if (hang_up_handler) hang_up_handler();
    in_hang_up_hook = false;
    servicing = false;
    end_program(status);
  }
  if (break_pending) {
    break_pending = false;
    copy_due_now = copy_due_pending;
    copy_due_pending = false;
    if (!break_handler) end_program(kUnhandledBreakStatus);
    servicing = true;
    int16_t result = break_handler();
    servicing = false;
    copy_due_now = false;
    if (result == 0) end_program(0);
  }
}

bool signal_pending() { return !servicing && (break_pending || hang_up_status >= 0 || close_status >= 0); }
bool break_copy_due() { return copy_due_now; }

namespace {

// The frame: the status row as the program's state is now, then video
// memory.
void draw_frame() {
  if (status_source != nullptr && current_host->wants_status()) {
    StatusState state{};
    status_source(state);
    current_host->show_status(state);
  }
  current_host->draw(video);
}

}  // namespace

void set_status_source(StatusSource source) { status_source = source; }

void take_status_press(int col, int button) {
  status_press = {status_target(col), button};
  status_press_pending = status_press.target.kind != StatusTarget::Kind::Nothing;
}

bool take_status_click(StatusClick& out) {
  if (!status_press_pending) return false;
  status_press_pending = false;
  out = status_press;
  return true;
}

// A draw may hand over a signal the host noted meanwhile; it is acted on
// before anything waits.
void idle(OnClose on_close) {
  // A break handler's own waits inside this one say for themselves.
  bool outer = close_is_esc;
  close_is_esc = on_close == OnClose::Esc;
  // Only the editing loops (the waits whose Esc asks the quit question)
  // take a press on the status row; in a window or a drag it is dropped.
  if (!close_is_esc) status_press_pending = false;
  service_signals();
  draw_frame();
  service_signals();
  while (!current_host->wait(-1)) service_signals();
  service_signals();
  close_is_esc = outer;
}

void wait_for_key() {
  while (!key_available()) idle();
}

void pause_ms(unsigned ms) {
  service_signals();
  draw_frame();
  service_signals();
  int64_t deadline = current_host->now_ms() + ms;
  while (current_host->now_ms() < deadline) {
    current_host->wait(deadline);
    service_signals();
  }
}

int64_t now_ms() { return current_host->now_ms(); }
// The screen is shown before the speaker sounds, so the first frame never
// waits for a sound device to open.
void tone_on(unsigned hz) {
  draw_frame();
  service_signals();
  current_host->tone_on(hz);
}
void tone_off() { current_host->tone_off(); }

void set_break_handler(BreakHandler handler) { break_handler = handler; }
void set_hang_up_handler(HangUpHandler handler) { hang_up_handler = handler; }

void take_break(bool copy_due) {
  break_pending = true;
  if (copy_due) copy_due_pending = true;
}
void take_hang_up(int status) {
  if (hang_up_status < 0) hang_up_status = status;
}
void take_close_request(int status) {
  if (close_status < 0) close_status = status;
}

void end_program(int status) {
  if (ending_status < 0) ending_status = status;
  current_host->give_back();
  std::fflush(standard_output());
  std::fflush(standard_error());
  current_host->end_process(status);
  std::abort();  // a host's end_process never returns
}

void hang_up_now(int status) {
  if (ending_status >= 0) end_program(ending_status);
  // Nothing else runs meanwhile: this is the end.
  servicing = true;
  if (hang_up_handler && !in_hang_up_hook) {
    in_hang_up_hook = true;
    hang_up_handler();
  }
  end_program(status);
}

std::FILE* standard_output() { return out_stream ? out_stream : stdout; }
std::FILE* standard_error() { return err_stream ? err_stream : stderr; }
void set_standard_streams(std::FILE* out, std::FILE* err) {
  out_stream = out;
  err_stream = err;
}

}  // namespace pc
