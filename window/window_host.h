// The second host: the virtual PC's text mode in an SDL2 window, drawn as
// VGA hardware draws it (vga/text_raster.h), with the status row in a strip
// under it, and SDL's keys, text, mouse and clipboard handed to pc as the
// terminal host hands over its input.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "pc/host.h"
#include "terminal/clock.h"
#include "terminal/hand_over_pass.h"
#include "terminal/input_event.h"
#include "terminal/signal_actions.h"
#include "vga/looks.h"
#include "window/blink_clock.h"
#include "window/key_translation.h"
#include "window/layout.h"
#include "window/shown_screen.h"

namespace window {

struct Settings {
  int scale = 0;                    // 0: the largest whole scale that fits the display
  const char* file_name = nullptr;  // the program's current file name, read at every draw
  const vga::Look* look = nullptr;  // null: dos
  vga::Aspect aspect = vga::Aspect::Square;
};

// A close request of the window hangs up with this status when it does.
constexpr int kCloseStatus = 0;

class WindowHost : public pc::Host, term::InputSource, term::signals::Actions {
 public:
  // Starts SDL's video (only it: the speaker starts audio itself); false
  // with the reason when there is no display.
  static bool start_video(std::string& why);

  // After start_video. Nothing shows until the first draw.
  explicit WindowHost(const Settings& settings);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool pointing_device() override { return true; }
  void draw(const pc::Video& video) override;
  // The strip shows the state and the title its " *", F12 or not.
  bool wants_status() override { return true; }
  bool fine_pointer() override { return true; }
  void show_status(const pc::StatusState& state) override {
    status_ = state;
    status_known_ = true;
  }
  bool wait(int64_t deadline_ms) override;
  void tone_on(unsigned hz) override;
  void tone_off() override;
  int64_t now_ms() override { return term::monotonic_ms(); }
  void give_back() override;
  [[noreturn]] void end_process(int status) override;

  SDL_Window* sdl_window() const { return window_; }
  Placement placement() const { return placement_; }
  bool strip_shown() const { return strip_shown_; }
  const vga::Look& look() const { return *look_; }
  // When blink or the cursor next changes the picture (-1: nothing will).
  int64_t next_phase_ms() const { return phase_due_; }

 protected:
  // The end of the run short of leaving the process: the window closes
  // (unless the display has gone).
  void finish_run();
  // Input taken from SDL that pc has not been handed yet.
  bool holding_input() const { return !pending_.empty() || pass_.holding(); }

 private:
  bool open_window();
  void present();
  void redraw_whole() { surface_ = nullptr; }
  void take_event(const SDL_Event& event);
  void take_key(const term::keys::Stroke& stroke);
  void take_mouse(term::InputEvent::Kind kind, term::MouseButton button, int x, int y);
  void act_on_signals() { term::signals::act_on(*this); }
  void redraw() override {
    redraw_whole();
    needs_present_ = true;
  }
  // The input taken from SDL, in order.
  bool next(term::InputEvent& event) override;
  bool pending() const override { return !pending_.empty(); }
  void toggle_full_screen();
  void toggle_strip();
  void step_look();
  Frame frame() const { return frame_of(*look_, settings_.aspect); }
  // A window at its own size takes the size of what it shows now (`before`
  // the size it had for), at the same scale.
  void fit_window(const Frame& before, bool strip_before);
  // Cells first to last of one row of `cells` (the screen, or the strip as
  // a screen of its row 0) into the row surface.
  void render_row(const uint8_t* cells, const vga::RasterOptions& options, int row, const RowSpan& span);
  // The row surface's cells onto the window: at pixel row y as they are
  // (the strip, or a picture row where nothing is stretched), or as the
  // picture's cell row `row` through the aspect's stretch; returns the
  // window's rectangle.
  SDL_Rect put_row_at(const RowSpan& span, int y);
  SDL_Rect put_picture_row(const RowSpan& span, int row);
  void paste_clipboard();

  Settings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's; null: get it again and draw it whole
  SDL_Surface* row_surface_ = nullptr;  // one row of cells, RGB, at the picture's scale
  std::vector<uint8_t> row_pixels_;
  Placement placement_;
  BlinkClock clock_;
  ShownScreen shown_;
  ShownStrip shown_strip_;
  pc::StatusState status_{};
  bool status_known_ = false;
  bool strip_shown_ = true;
  const vga::Look* look_ = nullptr;
  bool filling_ = false;   // F11's full screen
  SDL_Rect windowed_{};    // where the window was before it
  const pc::Video* video_ = nullptr;
  std::string title_;
  int64_t phase_due_ = -1;  // when blink or the cursor next changes the picture
  bool failed_ = false;     // the window could not be opened
  bool needs_present_ = false;
  bool pointer_hidden_ = false;
  int pointer_col_ = 0, pointer_row_ = 0;
  bool pointer_lower_ = false;  // in the lower half of its cell
  KeyTranslator keys_;
  std::deque<term::InputEvent> pending_;
  term::HandOverPass pass_;
};

}  // namespace window
