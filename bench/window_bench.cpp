// The window host's figures, in-process on a real X server (an Xvfb of its
// own where one is installed, else SDL's offscreen driver):
//   the time from a key handed over to the frame that shows it presented,
//   and the cost of a frame that draws every cell and of one that draws one.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/start_up.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "tests/window/x_session.h"
#include "window/window_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// wait() pushes one key more than this, because the first key only answers the banner and is not
// timed.
constexpr int kKeys = 2000;
constexpr int kFrames = 300;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Stats {
  double median = NAN, p99 = NAN;
};

// The samples come by value, so sorting leaves the caller's order alone; an empty set keeps NAN in
// both figures. An even count averages the two middle samples. For 300 samples the p99 index is
// ceil(297) - 1 = 296, the fourth largest.
Stats stats_of(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(0.99 * v.size())) - 1)];
  return s;
}

// Thrown by wait() once the keys are used up, or by end_process(), and caught in key_to_frame(),
// which is how vellumix_main() is left.
struct Finished {};

// The editor on the window host; each wait for input types the next key.
// Pauses pass at once (virtual time), tones are silent.
class TimedHost final : public window::WindowHost {
 public:
  explicit TimedHost(int scale) : WindowHost(window::Settings{scale, file_name.name()}) {}
  // A deadline of 0 or more is a pause: the virtual clock jumps to it and false comes back without
  // sleeping. A negative one is a wait for input, which is where the keys are typed.
  bool wait(int64_t deadline_ms) override {
    if (deadline_ms >= 0) {
      // The maximum keeps now_ms() from running backwards when a deadline has already passed.
      clock_ = std::max(clock_, deadline_ms);
      return false;
    }
    if (!holding_input()) {
      if (typed_ == kKeys + 1) throw Finished{};
      // A space goes first for the banner, then letters: typed_ 1 gives 'b', 25 gives 'z', 26
      // gives 'a'.
      push_key(typed_ == 0 ? ' ' : static_cast<char>('a' + typed_ % 26));
      ++typed_;
    }
    bool handed = WindowHost::wait(deadline_ms);
    // The time is taken after the base wait returns, so pushing the events and waiting for them
    // stay out of the latency.
    handed_at_ = Clock::now();
    timing_ = typed_ > 1;  // the first key answers the banner
    return handed;
  }
  void draw(const pc::Video& video) override {
    WindowHost::draw(video);
    // Clearing the flag lets one draw at most count for each handed key; a second redraw before
    // the next wait adds no sample.
    if (timing_) {
      latencies.push_back(micros(Clock::now() - handed_at_));
      timing_ = false;
    }
  }
  int64_t now_ms() override { return clock_; }
  void tone_on(unsigned) override {}
  void tone_off() override {}
  [[noreturn]] void end_process(int) override { throw Finished{}; }
  std::vector<double> latencies;

 private:
  // A letter is queued as two events, the key press and then the text it makes, in the order a
  // real keyboard would give them.
  static void push_key(char c) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(c);
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.text[0] = c;
    SDL_PushEvent(&t);
  }
  int64_t clock_ = 0;
  int typed_ = 0;
  bool timing_ = false;
  Clock::time_point handed_at_;
};

bool start_video() {
  std::string why;
  if (window::WindowHost::start_video(why)) return true;
  std::fprintf(stderr, "window_bench: %s\n", why.c_str());
  return false;
}

Stats key_to_frame(int scale) {
  if (!start_video()) return {};
  TimedHost host(scale);
  pc::install_host(&host);
  // main() calls this once for each scale in one process, so the second run must not start from
  // the first run's editor state.
  reset_editor_state();
  char name[] = "vellumix";
  char* argv[] = {name, nullptr};
  try {
    vellumix_main(1, argv);
  } catch (const Finished&) {
  }
  // The host is a local object, so its pointer is taken out before it goes out of scope.
  pc::install_host(nullptr);
  return stats_of(host.latencies);
}

// A frame's cost: draw() with every cell changed, and with one.
struct FrameCost {
  Stats whole, one;
};

FrameCost frame_cost(int scale) {
  if (!start_video()) return {};
  TimedHost host(scale);
  pc::install_host(&host);
  pc::reset_machine();
  pc::video.cursor_visible = false;
  // This draw is not timed, which keeps first-frame work out of the samples.
  host.draw(pc::video);
  FrameCost cost;
  std::vector<double> whole, one;
  for (int i = 0; i < kFrames; ++i) {
    // Adding i changes both bytes of each cell from one frame to the next: cell 10 has glyph 10
    // and attribute 30 in frame 0, then 11 and 31 in frame 1. The mask keeps attribute bit 7
    // clear.
    for (int c = 0; c < pc::kCells; ++c) {
      pc::video.bytes[c * 2] = static_cast<uint8_t>(c + i);
      pc::video.bytes[c * 2 + 1] = static_cast<uint8_t>((c * 3 + i) & 0x7F);
    }
    auto t0 = Clock::now();
    host.draw(pc::video);
    whole.push_back(micros(Clock::now() - t0));
  }
  for (int i = 0; i < kFrames; ++i) {
    // Cell 12 * 80 + 40 = 1000 has its character at byte 2000. The XOR flips it between two
    // values, so each frame differs from the last in exactly this cell.
    pc::video.bytes[(12 * 80 + 40) * 2] ^= 0x55;
    auto t0 = Clock::now();
    host.draw(pc::video);
    one.push_back(micros(Clock::now() - t0));
  }
  pc::install_host(nullptr);
  cost.whole = stats_of(whole);
  cost.one = stats_of(one);
  return cost;
}

}  // namespace

int main() {
  std::string missing;
  std::unique_ptr<xtest::XServer> server;
  // The server is held until main() returns, so it outlasts both scales' runs.
  if (xtest::tools_present(missing)) server = std::make_unique<xtest::XServer>();
  const char* where = "an Xvfb of its own, 1920x1080x24";
  if (server && !server->display().empty()) {
    // The environment has to be set before start_video(), as SDL picks its driver and display from
    // it. Without WAYLAND_DISPLAY, SDL does not find a Wayland session in place of this X server.
    setenv("DISPLAY", server->display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    where = "SDL's offscreen driver (no Xvfb)";
  }
  std::printf("window host on %s, %d keys, %d frames\n\n", where, kKeys, kFrames);
  std::printf("| figure | scale 1 (720x400) | scale 2 (1440x800) |\n|---|---|---|\n");
  Stats keys[2];
  FrameCost frames[2];
  for (int s = 1; s <= 2; ++s) {
    keys[s - 1] = key_to_frame(s);
    frames[s - 1] = frame_cost(s);
  }
  std::printf("| key to presented frame, median (p99) | %.1f µs (%.1f) | %.1f µs (%.1f) |\n", keys[0].median,
              keys[0].p99, keys[1].median, keys[1].p99);
  std::printf("| frame with every cell changed, median (p99) | %.1f µs (%.1f) | %.1f µs (%.1f) |\n",
              frames[0].whole.median, frames[0].whole.p99, frames[1].whole.median, frames[1].whole.p99);
  std::printf("| frame with one cell changed, median (p99) | %.1f µs (%.1f) | %.1f µs (%.1f) |\n",
              frames[0].one.median, frames[0].one.p99, frames[1].one.median, frames[1].one.p99);
  return 0;
}
