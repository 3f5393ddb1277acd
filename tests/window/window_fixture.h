// The whole editor in-process on the window host, over SDL's offscreen video
// driver: a script of steps, each run when the program waits for input,
// pushes SDL events (and looks at the window's pixels), in virtual time.
#pragma once
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/start_up.h"
#include "app/status_source.h"
#include "pc/machine.h"
#include "pc/status_row.h"
#include "pc/video.h"
#include "vga/looks.h"
#include "vga/text_raster.h"
#include "window/window_host.h"

namespace wtest {

struct Ended {
  int status;
};
struct ScriptDone {};

class ScriptedWindowHost;
using Step = std::function<void(ScriptedWindowHost&)>;

class ScriptedWindowHost final : public window::WindowHost {
 public:
  explicit ScriptedWindowHost(const window::Settings& s) : WindowHost(s) {}

  // Each wait for input with nothing held back runs the next step; a step
  // that leaves no event queued ends the run there.
  bool wait(int64_t deadline_ms) override {
    if (deadline_ms >= 0) {
      // A pause passes in virtual time.
      if (clock < deadline_ms) clock = deadline_ms;
      return false;
    }
    if (!holding_input() && !pc::signal_pending()) {
      if (steps.empty()) throw ScriptDone{};
      Step step = steps.front();
      steps.pop_front();
      step(*this);
      if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) throw ScriptDone{};
    }
    return WindowHost::wait(deadline_ms);
  }
  int64_t now_ms() override { return clock; }
  void tone_on(unsigned) override {}
  void tone_off() override {}
  [[noreturn]] void end_process(int status) override {
    finish_run();
    throw Ended{status};
  }

  std::deque<Step> steps;
  int64_t clock = 0;
};

// ---- SDL events as a user's hands make them ---------------------------------

inline void push(SDL_Event e) { SDL_PushEvent(&e); }

inline SDL_Event key_event(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

// A key pressed and released.
inline void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  push(key_event(SDL_KEYDOWN, sym, SDL_GetScancodeFromKey(sym), mod));
  push(key_event(SDL_KEYUP, sym, SDL_GetScancodeFromKey(sym), mod));
}

inline SDL_Event text_event(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
  return e;
}

// ASCII typed key by key: each key's press, then its text, as SDL sends them.
inline void type(const std::string& ascii) {
  for (char c : ascii) {
    SDL_Keycode sym = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    Uint16 mod = (c >= 'A' && c <= 'Z') ? KMOD_LSHIFT : KMOD_NONE;
    push(key_event(SDL_KEYDOWN, sym, SDL_GetScancodeFromKey(sym), mod));
    push(text_event(std::string(1, c)));
    push(key_event(SDL_KEYUP, sym, SDL_GetScancodeFromKey(sym), mod));
  }
}

inline void move_to(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  push(e);
}

inline void button(bool down, Uint8 which, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = which;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

// Input the program takes and does nothing with: the right button let go
// over the top-left cell. It wakes a wait that window events alone do not.
inline void nudge() { button(false, SDL_BUTTON_RIGHT, 0, 0); }

inline void close_window() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
}

// The middle of a cell (1-based) in window pixels.
inline int cell_x(const window::Placement& p, int col) { return p.x + ((col - 1) * 9 + 4) * p.scale; }
inline int cell_y(const window::Placement& p, int row) { return p.y + ((row - 1) * 16 + 8) * p.scale; }

// ---- the window's pixels ----------------------------------------------------

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

// What the window shows now, read back from its surface.
inline Frame window_frame(const ScriptedWindowHost& host) {
  Frame f;
  SDL_Surface* s = SDL_GetWindowSurface(host.sdl_window());
  if (!s) return f;
  f.width = s->w;
  f.height = s->h;
  f.rgb.resize(static_cast<size_t>(f.width) * f.height * 3);
  SDL_LockSurface(s);
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
      uint32_t v = 0;
      std::memcpy(&v, p, s->format->BytesPerPixel);
      uint8_t* out = &f.rgb[(static_cast<size_t>(y) * f.width + x) * 3];
      SDL_GetRGB(v, s->format, &out[0], &out[1], &out[2]);
    }
  }
  SDL_UnlockSurface(s);
  return f;
}

// The status row as the program's state lays it out now, as row 1 of a
// screen of its own.
inline std::vector<uint8_t> status_screen(const char* look = "dos") {
  std::vector<uint8_t> screen(vga::kTextScreenBytes, 0);
  pc::StatusState state{};
  gather_status(state);
  pc::lay_out_status(state, screen.data(), look);
  return screen;
}

// The rasteriser's picture of video memory, placed in a frame of the
// window's size on black, and under it, where the placement has the strip,
// the rasteriser's picture of the status row.
// In a look, the picture is drawn with its cells and quit row, then its
// rows repeated down to the placement's height (the aspect's stretch).
inline Frame expected_frame(int width, int height, const window::Placement& p, bool blink_visible, bool cursor_on,
                            const vga::Look& look = vga::dos_look()) {
  Frame f;
  f.width = width;
  f.height = height;
  f.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  vga::RasterOptions o;
  o.scale = p.scale;
  o.cell_width = look.cell_width;
  o.quit_row = look.quit_row;
  o.blink_visible = blink_visible;
  o.cursor_shown = pc::video.cursor_visible && cursor_on;
  o.cursor_column = pc::video.cursor_col - 1;
  o.cursor_row = pc::video.cursor_row - 1;
  const size_t stride = static_cast<size_t>(width) * 3;
  const int drawn_w = vga::frame_width(o), drawn_h = vga::frame_height(o);
  std::vector<uint8_t> drawn(static_cast<size_t>(drawn_w) * drawn_h * 3);
  vga::render_rgb(pc::video.bytes, o, drawn.data(), static_cast<size_t>(drawn_w) * 3);
  for (int y = 0; y < p.height(); ++y) {
    const int from = vga::unstretched_row(y, drawn_h, p.height());
    std::memcpy(&f.rgb[static_cast<size_t>(p.y + y) * stride + static_cast<size_t>(p.x) * 3],
                &drawn[static_cast<size_t>(from) * drawn_w * 3], static_cast<size_t>(drawn_w) * 3);
  }
  if (p.strip) {
    o.cursor_shown = false;
    o.quit_row = false;
    std::vector<uint8_t> strip = status_screen(look.name);
    vga::render_cells_rgb(strip.data(), o, 0, 0, vga::kTextColumns, 1,
                          &f.rgb[static_cast<size_t>(p.strip_y()) * stride + static_cast<size_t>(p.x) * 3], stride);
  }
  return f;
}

// How many pixels differ, and the first of them.
struct Difference {
  long count = 0;
  int x = -1, y = -1;
};
inline Difference compare(const Frame& a, const Frame& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height) {
    d.count = -1;
    return d;
  }
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y) && d.count++ == 0) {
        d.x = x;
        d.y = y;
      }
  return d;
}

// ---- a run ------------------------------------------------------------------

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/vellumix-window-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream f(path / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

struct RunResult {
  int status = -1;  // -1: the script ran out first
  std::string said;  // what the program wrote to standard error
};

// The editor on a fresh window host with these arguments (without the
// program's name); the first step answers the start-up banner.
class WindowRun {
 public:
  explicit WindowRun(int scale = 1, const vga::Look* look = nullptr, vga::Aspect aspect = vga::Aspect::Square) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    started_ = window::WindowHost::start_video(why);
    if (!started_) ADD_FAILURE() << why;
    host_ = std::make_unique<ScriptedWindowHost>(window::Settings{scale, file_name.name(), look, aspect});
    host_->steps.push_back([](ScriptedWindowHost&) { type(" "); });
  }
  ~WindowRun() {
    pc::install_host(nullptr);
    host_.reset();
  }
  WindowRun& then(Step step) {
    host_->steps.push_back(std::move(step));
    return *this;
  }
  RunResult run(const std::vector<std::string>& args) {
    RunResult r;
    if (!started_) return r;
    pc::install_host(host_.get());
    reset_editor_state();
    std::vector<std::string> all{"vellumix"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    char* said = nullptr;
    size_t said_size = 0;
    std::FILE* err = open_memstream(&said, &said_size);
    pc::set_standard_streams(nullptr, err);
    try {
      pc::end_program(vellumix_main(static_cast<int>(all.size()), argv.data()));
    } catch (const Ended& e) {
      r.status = e.status;
    } catch (const ScriptDone&) {
    }
    pc::set_standard_streams(nullptr, nullptr);
    if (err) {
      std::fclose(err);
      r.said.assign(said ? said : "", said_size);
    }
    std::free(said);
    return r;
  }
  ScriptedWindowHost& host() { return *host_; }

 private:
  bool started_ = false;
  std::unique_ptr<ScriptedWindowHost> host_;
};

}  // namespace wtest
