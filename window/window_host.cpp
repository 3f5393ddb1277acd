#include "window/window_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/machine.h"
#include "pc/video.h"
#include "sound/speaker.h"
#include "vga/text_raster.h"
#include "window/clipboard_paste.h"
#include "window/display_lost.h"
#include "window/sdl_video.h"
#include "window/signal_wake.h"
#include "window/x_request_errors.h"
#include "window/window_title.h"

namespace window {
namespace {

using term::InputEvent;
using term::MouseButton;

constexpr int kColumns = vga::kTextColumns, kRows = vga::kTextRows;

vga::RasterOptions raster_options(const ScreenPicture& p, int scale, const vga::Look& look) {
  vga::RasterOptions o;
  o.cell_width = look.cell_width;
  o.scale = scale;
  o.blink_visible = p.blink_visible;
  o.cursor_shown = p.cursor_shown;
  o.cursor_column = p.cursor_column;
  o.cursor_row = p.cursor_row;
  return o;
}

MouseButton driver_button(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    default:
      return MouseButton::Middle;
  }
}

}  // namespace

bool WindowHost::start_video(std::string& why) {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // Where none of these says where to draw, SDL would settle for its
  // offscreen driver and draw where no one sees; a driver named in
  // SDL_VIDEODRIVER is taken at its word.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    why = "no display to open a window on (DISPLAY is not set)";
    return false;
  }
  if (!load_sdl_video(why)) return false;
  // Break, hang-up and suspend are the program's own; without a joystick
  // or sensor subsystem open, SDL's event wait truly sleeps.
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is drawn pixel for pixel into the window's own surface: no
  // graphics library is loaded to copy it there.
  sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // An X display alone: the X server it names, and no other driver's try.
  if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY")) sdl.SetHint(SDL_HINT_VIDEODRIVER, "x11");
  pass_over_refused_x_requests();
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv("DISPLAY");
    why = std::string("the display ") + (display && *display ? std::string(display) + " " : "") +
          "would not open: " + sdl.GetError();
    return false;
  }
  const char* driver = sdl.GetCurrentVideoDriver();
  bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (unseen && !set("SDL_VIDEODRIVER")) {
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    why = std::string("the display would not open: SDL found only its ") + driver + " driver";
    return false;
  }
  if (driver && std::strcmp(driver, "x11") == 0) end_run_when_x_breaks();
  return true;
}

WindowHost::WindowHost(const Settings& settings)
    : settings_(settings), look_(settings.look ? settings.look : &vga::dos_look()) {}

WindowHost::~WindowHost() {
  if (row_surface_) sdl.FreeSurface(row_surface_);
  if (window_) sdl.DestroyWindow(window_);
  sdl.QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowHost::open_window() {
  const Frame f = frame();
  int scale = settings_.scale;
  if (scale <= 0) {
    SDL_Rect usable{0, 0, f.width, f.height};
    if (sdl.GetDisplayUsableBounds(0, &usable) != 0) sdl.GetDisplayBounds(0, &usable);
    scale = fitting_scale(usable.w, usable.h, strip_shown_, f);
  }
  scale = std::clamp(scale, 1, kMaxScale);
  title_ = window_title(settings_.file_name, status_known_ && status_.changed);
  const int height = shown_height(strip_shown_, f);
  window_ = sdl.CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, f.width * scale,
                             height * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  sdl.SetWindowMinimumSize(window_, f.width, height);
  sdl.StartTextInput();
  wake_on_signals();
  clock_ = BlinkClock(now_ms(), look_->blink_num, look_->blink_den);
  return true;
}

void WindowHost::draw(const pc::Video& video) {
  video_ = &video;
  if (!window_ && !failed_ && !open_window()) {
    failed_ = true;
    std::fprintf(stderr, "vellumix: the window would not open: %s\n", sdl.GetError());
    pc::take_hang_up(1);
  }
  present();
}

void WindowHost::present() {
  needs_present_ = false;
  // Nothing drawn: no phase to wake for either, until the next frame.
  phase_due_ = -1;
  if (!window_ || !video_) return;
  std::string title = window_title(settings_.file_name, status_known_ && status_.changed);
  if (title != title_) {
    title_ = title;
    sdl.SetWindowTitle(window_, title_.c_str());
  }
  bool whole = false;
  if (!surface_) {
    surface_ = sdl.GetWindowSurface(window_);
    if (!surface_) return;
    placement_ = place_picture(surface_->w, surface_->h, strip_shown_, frame());
    sdl.FillRect(surface_, nullptr, sdl.MapRGB(surface_->format, 0, 0, 0));
    shown_.forget();
    shown_strip_.forget();
    whole = true;
  }
  const int cell_w = look_->cell_width * placement_.scale, cell_h = kCellHeight * placement_.scale;
  const int row_w = kColumns * cell_w;
  if (!row_surface_ || row_surface_->w != row_w || row_surface_->h != cell_h) {
    if (row_surface_) sdl.FreeSurface(row_surface_);
    row_pixels_.assign(static_cast<size_t>(row_w) * cell_h * 3, 0);
    row_surface_ = sdl.CreateRGBSurfaceWithFormatFrom(row_pixels_.data(), row_w, cell_h, 24, row_w * 3,
                                                      SDL_PIXELFORMAT_RGB24);
    if (!row_surface_) return;
  }

  const int64_t now = now_ms();
  ScreenPicture wanted;
  std::memcpy(wanted.bytes, video_->bytes, sizeof wanted.bytes);
  wanted.blink_visible = clock_.blink_visible(now);
  wanted.cursor_shown = video_->cursor_visible && clock_.cursor_on(now);
  wanted.cursor_column = video_->cursor_col - 1;
  wanted.cursor_row = video_->cursor_row - 1;
  RowSpan spans[kRows];
  shown_.update(wanted, spans);
  // The strip: the state as the program last told it, black before it has.
  uint8_t strip[kColumns * 2] = {};
  if (status_known_) pc::lay_out_status(status_, strip, look_->name);
  bool strip_blinks = false;
  RowSpan strip_span;
  if (placement_.strip) {
    for (int column = 0; column < kColumns; ++column) strip_blinks = strip_blinks || (strip[column * 2 + 1] & 0x80);
    strip_span = shown_strip_.update(strip, wanted.blink_visible);
  }
  phase_due_ = clock_.next_change_ms(now, vga::has_blinking_cell(wanted.bytes) || strip_blinks,
                                     video_->cursor_visible);

  const vga::RasterOptions options = raster_options(wanted, placement_.scale, *look_);
  SDL_Rect rects[kRows + 2];
  int count = 0;
  for (int row = 0; row < kRows; ++row) {
    if (spans[row].empty()) continue;
    render_row(wanted.bytes, options, row, spans[row]);
    rects[count++] = put_picture_row(spans[row], row);
  }
  if (whole && look_->quit_row) {
    // The look's own line under the screen: it never changes.
    vga::render_quit_row_rgb(options, row_pixels_.data(), static_cast<size_t>(row_w) * 3);
    RowSpan all;
    all.first = 0;
    all.last = kColumns - 1;
    rects[count++] = put_picture_row(all, kRows);
  }
  if (!strip_span.empty()) {
    vga::RasterOptions strip_options = options;
    strip_options.cursor_shown = false;
    render_row(strip, strip_options, 0, strip_span);
    rects[count++] = put_row_at(strip_span, placement_.strip_y());
  }
  if (whole) {
    sdl.UpdateWindowSurface(window_);
  } else if (count > 0) {
    sdl.UpdateWindowSurfaceRects(window_, rects, count);
  }
}

void WindowHost::render_row(const uint8_t* cells, const vga::RasterOptions& options, int row, const RowSpan& span) {
  const int cell_w = look_->cell_width * placement_.scale;
  const size_t stride = static_cast<size_t>(kColumns) * cell_w * 3;
  for (int column = span.first; column <= span.last; ++column) {
    vga::render_cell_rgb(cells, options, column, row, row_pixels_.data() + static_cast<size_t>(column) * cell_w * 3,
                         stride);
  }
}

SDL_Rect WindowHost::put_row_at(const RowSpan& span, int y) {
  const int cell_w = look_->cell_width * placement_.scale, cell_h = kCellHeight * placement_.scale;
  SDL_Rect from{span.first * cell_w, 0, (span.last - span.first + 1) * cell_w, cell_h};
  SDL_Rect to{placement_.x + from.x, y, from.w, from.h};
  sdl.UpperBlit(row_surface_, &from, surface_, &to);
  return to;
}

SDL_Rect WindowHost::put_picture_row(const RowSpan& span, int row) {
  const int cell_w = look_->cell_width * placement_.scale, cell_h = kCellHeight * placement_.scale;
  const Placement& p = placement_;
  const int raster_top = row * cell_h;
  if (p.frame.height == p.frame.raster_height) return put_row_at(span, p.y + raster_top);
  // Shown rows [first, end) repeat the cell row's drawn rows: the first
  // shown row whose drawn row is at or past the top, as raster_row rounds.
  const long long shown = p.height(), drawn = static_cast<long long>(p.frame.raster_height) * p.scale;
  auto first_shown = [&](long long drawn_row) { return static_cast<int>((drawn_row * shown + drawn - 1) / drawn); };
  const int first = first_shown(raster_top), end = first_shown(raster_top + cell_h);
  SDL_Rect to{p.x + span.first * cell_w, p.y + first, (span.last - span.first + 1) * cell_w, 0};
  for (int offset = first; offset < end; ++offset) {
    SDL_Rect from{to.x - p.x, p.raster_row(offset) - raster_top, to.w, 1};
    SDL_Rect line{to.x, p.y + offset, to.w, 1};
    sdl.UpperBlit(row_surface_, &from, surface_, &line);
  }
  to.h = end - first;
  return to;
}

void WindowHost::take_key(const term::keys::Stroke& stroke) {
  if (!stroke.known()) return;
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = stroke.word;
  event.shift = stroke.shift;
  pending_.push_back(event);
}

void WindowHost::take_mouse(InputEvent::Kind kind, MouseButton button, int x, int y) {
  int col = 1, row = 1;
  cell_under(placement_, x, y, col, row);
  // Over the picture the program's own pointer cell is the pointer.
  bool over = over_picture(placement_, x, y);
  if (over != pointer_hidden_) {
    sdl.ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
    pointer_hidden_ = over;
  }
  if (kind == InputEvent::Kind::MousePress && over_strip(placement_, x, y)) {
    // The strip's own: a press on the row under the document, never a
    // press of the document. The document's pointer stays where it was.
    InputEvent event;
    event.kind = kind;
    event.button = button;
    event.col = strip_column(placement_, x);
    event.row = kRows + 1;
    pending_.push_back(event);
    return;
  }
  const int unit_row = unit_row_under(placement_, y);
  const bool lower = unit_row >= 4;
  if (kind == InputEvent::Kind::MouseMove) {
    // As a terminal reports motion: once for each cell entered, and here
    // for each half of it, so half-block mode sees its dots.
    if (col == pointer_col_ && row == pointer_row_ && lower == pointer_lower_) return;
  }
  pointer_col_ = col;
  pointer_row_ = row;
  pointer_lower_ = lower;
  InputEvent event;
  event.kind = kind;
  event.button = button;
  event.col = col;
  event.row = row;
  event.unit_row = unit_row;
  pending_.push_back(event);
}

void WindowHost::take_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // How SDL's Wayland driver tells of a connection that failed.
      if (wayland_connection_failed(window_)) end_run_without_display();
      pc::take_close_request(kCloseStatus);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_whole();
          needs_present_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keys_.focus_lost();
          break;
        default:
          break;
      }
      return;
    case SDL_KEYDOWN: {
      KeyAction action = keys_.key_down(event.key.keysym, event.key.repeat != 0);
      if (action.kind == KeyAction::Kind::Key) take_key(action.stroke);
      if (action.kind == KeyAction::Kind::FullScreen) toggle_full_screen();
      if (action.kind == KeyAction::Kind::Strip) toggle_strip();
      if (action.kind == KeyAction::Kind::Look) step_look();
      if (action.kind == KeyAction::Kind::Paste) paste_clipboard();
      return;
    }
    case SDL_KEYUP:
      take_key(keys_.key_up(event.key.keysym));
      return;
    case SDL_TEXTINPUT: {
      std::vector<term::keys::Stroke> strokes;
      keys_.text(event.text.text, strokes);
      for (const auto& s : strokes) take_key(s);
      return;
    }
    case SDL_MOUSEMOTION:
      take_mouse(InputEvent::Kind::MouseMove, MouseButton::None, event.motion.x, event.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button = driver_button(event.button.button);
      if (button == MouseButton::Middle) return;  // moves nothing, as at a terminal
      take_mouse(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MousePress : InputEvent::Kind::MouseRelease,
                 button, event.button.x, event.button.y);
      return;
    }
    default:
      if (event.type != 0 && event.type == wake_on_signals()) act_on_signals();
      return;
  }
}

void WindowHost::toggle_full_screen() {
  bool full = (sdl.GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) {
    // Where no window manager runs, nothing else would move the window to
    // the display's corner or give it the display's size: it takes them
    // itself first, and gets its place back after.
    sdl.GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    sdl.GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect bounds;
    const int display = sdl.GetWindowDisplayIndex(window_);
    if (sdl.GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
      sdl.SetWindowPosition(window_, bounds.x, bounds.y);
      sdl.SetWindowSize(window_, bounds.w, bounds.h);
    }
    sdl.SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    filling_ = true;
  } else {
    sdl.SetWindowFullscreen(window_, 0);
    if (filling_ && windowed_.w > 0) {
      sdl.SetWindowSize(window_, windowed_.w, windowed_.h);
      sdl.SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    filling_ = false;
  }
  redraw_whole();
  needs_present_ = true;
}

void WindowHost::fit_window(const Frame& before, bool strip_before) {
  const Frame now = frame();
  const int height = shown_height(strip_shown_, now);
  // Smaller first when it shrinks: SDL holds a window to its minimum.
  sdl.SetWindowMinimumSize(window_, std::min(before.width, now.width),
                           std::min(shown_height(strip_before, before), height));
  // A window at its own size keeps fitting what it shows at the same
  // scale; one sized by the user, maximised or full screen keeps its size.
  const bool fixed = (sdl.GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0;
  int w = 0, h = 0;
  sdl.GetWindowSize(window_, &w, &h);
  const int scale = placement_.scale;
  if (!fixed && w == before.width * scale && h == shown_height(strip_before, before) * scale) {
    sdl.SetWindowSize(window_, now.width * scale, height * scale);
  }
  sdl.SetWindowMinimumSize(window_, now.width, height);
  redraw_whole();
  needs_present_ = true;
}

void WindowHost::toggle_strip() {
  strip_shown_ = !strip_shown_;
  fit_window(frame(), !strip_shown_);
}

void WindowHost::step_look() {
  const Frame before = frame();
  look_ = &vga::next_look(*look_);
  // The blink runs at the new look's rate from here.
  clock_ = BlinkClock(now_ms(), look_->blink_num, look_->blink_den);
  fit_window(before, strip_shown_);
}

void WindowHost::paste_clipboard() {
  char* text = sdl.GetClipboardText();
  if (!text) return;
  std::vector<InputEvent> events = paste_events(text);
  sdl.free(text);
  pending_.insert(pending_.end(), events.begin(), events.end());
}

bool WindowHost::next(InputEvent& event) {
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  return true;
}

bool WindowHost::wait(int64_t deadline_ms) {
  if (pc::signal_pending()) return true;
  // Waiting on the user alone: no sound device stays open meanwhile.
  if (deadline_ms < 0) speaker::settle();
  term::Pass pass = pass_.run(*this);
  if (pass == term::Pass::Stop || pc::signal_pending()) return true;
  bool handed = pass == term::Pass::Handed;
  for (;;) {
    int64_t now = now_ms();
    if (needs_present_ || (phase_due_ >= 0 && now >= phase_due_)) {
      // Not input: the wait goes on after the redraw.
      present();
      continue;
    }
    if (handed) return true;
    if (deadline_ms >= 0 && now >= deadline_ms) return false;
    int64_t until = deadline_ms;
    if (phase_due_ >= 0 && (until < 0 || phase_due_ < until)) until = phase_due_;
    SDL_Event event;
    int got = until < 0 ? sdl.WaitEvent(&event)
                        : sdl.WaitEventTimeout(&event, static_cast<int>(std::min<int64_t>(until - now, 1 << 30)));
    if (!got) {
      if (wayland_connection_failed(window_)) end_run_without_display();
      continue;
    }
    take_event(event);
    while (sdl.PollEvent(&event)) take_event(event);
    pass = pass_.run(*this);
    if (pass == term::Pass::Stop || pc::signal_pending()) return true;
    if (pass == term::Pass::Handed) handed = true;
  }
}

void WindowHost::tone_on(unsigned hz) { speaker::tone_on(hz); }
void WindowHost::tone_off() { speaker::tone_off(); }

void WindowHost::give_back() {
  if (display_lost()) return;
  if (pointer_hidden_) sdl.ShowCursor(SDL_ENABLE);
  pointer_hidden_ = false;
}

// What the program said at its end (the emergency copy's name) is on
// standard error already: nothing is shown that would hold the end up.
void WindowHost::finish_run() {
  if (window_ && !display_lost()) sdl.DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
}

// The sound library is left to the speaker's own end at exit, which first
// waits for its device to close: quitting it here as well raced that close
// and could hang the end of the program. Without a display nothing at exit
// may run: the sound library's end would wait on the dead connection.
void WindowHost::end_process(int status) {
  finish_run();
  std::fflush(stdout);
  std::fflush(stderr);
  if (display_lost()) _exit(status);
  std::exit(status);
}

}  // namespace window
