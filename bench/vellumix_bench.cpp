// Whole-process figures of the editor through a pseudo-terminal, beside vim
// and beside the floor (echo_floor) in the same run, and beside an earlier
// build of the editor when one is given; then the undo history's own count
// of what it keeps:
//   vellumix_bench VELLUMIX ECHO_FLOOR [VIM] [--before=OLD_VELLUMIX]
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/frame_scan.h"
#include "bench/loaded_libraries.h"
#include "bench/pty_session.h"
#include "bench/undo_memory.h"
#include "screen/undo_history.h"

using namespace std::chrono_literals;
using bench::Breakdown;
using bench::Clock;
using bench::Ending;
using bench::kFrameClose;
using bench::ProcessFigures;
using bench::Session;
using bench::micros;

namespace {

// Also the divisor of the per-key figures in the report, so the averages stay right only while
// type_all times exactly this many keys.
constexpr int kKeys = 2000;
constexpr auto kIdleWindow = 10s;
constexpr int kStartRuns = 20;
constexpr int kPastes = 10;
constexpr int kDrags = 5;
// Also the number of answers measure_answer keeps as written; the report prints the 20th and 21st,
// so it must stay at 21 or more.
constexpr int kDragSteps = 40;
// The quiet rule: an answer has ended when nothing more arrives for this long.
constexpr auto kQuiet = 5ms;
// The upper limit for one answer. A key whose end marker has not come by then counts as missing
// and leaves no time sample.
constexpr auto kPatience = 2000ms;
// vim shows its cursor again once it has drawn an answer.
constexpr std::string_view kVimEnd = "\x1b[?25h";

// The children run in dir, a temporary directory that main removes. An empty vim or before
// switches that comparison off throughout the run.
struct Config {
  std::string ours, floor, vim, dir;
  std::string before;  // an earlier build, typed into beside ours
};

// ---- statistics -------------------------------------------------------------

struct Stats {
  // NAN stands for no samples: fmt and ratio print it as n/a, and comparisons with it are false,
  // so a target without data shows as MISS.
  double median = NAN, p99 = NAN, mean = NAN, max = NAN;
  size_t n = 0;
};

// Works on a sorted copy, so callers keep their samples in the order taken.
Stats stats_of(std::vector<double> v) {
  Stats s;
  s.n = v.size();
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  // Nearest rank, turned into an index: with 2000 samples 0.99 gives rank 1980, index 1979; with
  // 20 samples it gives rank 20, the largest value. v must not be empty, which the early return
  // sees to.
  auto rank = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * v.size())) - 1)]; };
  // An even count takes the mean of the two middle values: 20 samples average indexes 9 and 10.
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  s.p99 = rank(0.99);
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / v.size();
  s.max = v.back();
  return s;
}

// v with this many decimals, and an optional unit after it.
std::string fmt(int decimals, double v, const char* unit = "") {
  if (std::isnan(v)) return "n/a";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f%s", decimals, v, unit);
  return buf;
}

// Below 1 means ours is the smaller: 90 against 120 gives 0.75x. Zero as the divisor also covers a
// memory figure that could not be read.
std::string ratio(double ours, double other) {
  if (std::isnan(ours) || std::isnan(other) || other == 0) return "n/a";
  return fmt(2, ours / other, "x");
}

// Thrown, so that every program started so far is ended on the way out.
[[noreturn]] void die(const std::string& what) { throw std::runtime_error(what); }

// Ends the whole benchmark by an exception, for the states without which later figures would mean
// nothing, such as a program that never drew.
void need(bool ok, const std::string& what) {
  if (!ok) die(what);
}

// ---- starting and ending the programs ----------------------------------------

std::unique_ptr<Session> spawn_ours(const Config& c, const std::string& label, const std::string& picture = "",
                                    const std::string& binary = "") {
  // An empty binary means the build under test; the older build comes in through that parameter,
  // so both start in the same way.
  std::vector<std::string> argv{binary.empty() ? c.ours : binary};
  if (!picture.empty()) argv.push_back(picture);
  return std::make_unique<Session>(label, argv, c.dir);
}

// The banner plays its tune, then takes one key; after that nothing is
// written until there is input.
void past_banner(Session& s) {
  need(s.wait_for(kFrameClose, 0, 5000ms).has_value(), s.name() + ": no first frame");
  s.send("z");
  // The quiet asked for is longer than the 270 ms before the banner's first blink, so that pause
  // is not taken for the editor at rest.
  s.wait_quiet(400ms, 6000ms);
  // Emptied so that the next search from offset 0 cannot find a frame end left over from the
  // start.
  s.take();
}

// -u NONE skips the user's vimrc and -N keeps vim out of Vi-compatible mode, so the figures do not
// depend on who runs the benchmark.
std::unique_ptr<Session> spawn_vim(const Config& c, const std::string& label) {
  // -i NONE -n: no viminfo, no swap file; both would only add disk writes to vim's side.
  return std::make_unique<Session>(label, std::vector<std::string>{c.vim, "-u", "NONE", "-N", "-i", "NONE", "-n"},
                                   c.dir);
}

// The first wait lets vim finish drawing its start screen; after the "i" it is in insert mode, and
// the keys type_one sends are text.
void vim_insert(Session& s) {
  s.wait_quiet(200ms, 5000ms);
  s.send("i");
  s.wait_quiet(100ms, 2000ms);
  s.take();
}

std::unique_ptr<Session> spawn_floor(const Config& c, const std::string& label) {
  return std::make_unique<Session>(label, std::vector<std::string>{c.floor}, c.dir);
}

// Lets an answer finish and throws it away. Without this its late bytes would be counted in the
// next measurement, or its end marker would be taken for that of the next answer.
void settle(Session& s, std::chrono::milliseconds quiet = 300ms) {
  s.wait_quiet(quiet, 5000ms);
  s.take();
}

// Esc opens the quit question (a lone Esc is told from a sequence after a
// short wait), y answers it.
Ending quit_ours(Session& s) {
  s.send("\x1b");
  // The result is not checked: if the question does not show, the y goes out all the same and
  // finish kills the program when its patience is over.
  s.wait_for("quit?", 0, 3000ms);
  settle(s, 100ms);
  s.send("y");
  return s.finish(3000ms);
}

Ending quit_vim(Session& s) {
  s.send("\x1b");
  // The pause after Esc matters: a colon right behind it could be read as part of an escape
  // sequence.
  settle(s, 100ms);
  s.send(":q!\r");
  return s.finish(3000ms);
}

Ending quit_floor(Session& s) {
  s.send("\x11");
  return s.finish(3000ms);
}

// A default Ending has status -1 and reads as "did not end"; a program that finish had to kill
// reads as a signal, so the endings line shows which ones did not quit by themselves.
std::string ending_text(const Ending& e) {
  if (e.exited) return "exit " + std::to_string(e.status);
  if (e.status > 0) return std::string("signal ") + strsignal(e.status);
  return "did not end";
}

// ---- idle ------------------------------------------------------------------------

struct IdleCase {
  // The session is borrowed and has to live until measure_idle is done; the report works from the
  // two snapshots and the byte count.
  IdleCase(std::string l, Session* session) : label(std::move(l)), s(session) {}
  std::string label;
  Session* s;
  ProcessFigures before, after;
  size_t bytes = 0;
};

// All the programs share one window, so they sit through the same ten seconds of machine load. The
// snapshots are taken outside the polling loop, just before and just after it.
void measure_idle(std::vector<IdleCase>& cases) {
  for (auto& c : cases) {
    c.s->drain();
    c.s->take();
  }
  for (auto& c : cases) c.before = c.s->figures();
  const auto end = Clock::now() + kIdleWindow;
  std::vector<pollfd> fds;
  for (auto& c : cases) fds.push_back({c.s->master(), POLLIN, 0});
  while (Clock::now() < end) {
    // The cast drops the fraction, so 0.4 ms left would become a poll of 0 ms and spin to the end;
    // the added millisecond makes it sleep.
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()) + 1;
    if (poll(fds.data(), fds.size(), ms) <= 0) continue;
    for (size_t i = 0; i < cases.size(); ++i) {
      if (!fds[i].revents) continue;
      // Output has to be read even though idle is being measured: a program blocked on a full
      // terminal buffer would look idle without being so.
      cases[i].s->drain();
      cases[i].bytes += cases[i].s->take().size();
      // poll skips negative descriptors. Left in place, a hung-up terminal would make each poll
      // return at once.
      if (fds[i].revents & POLLHUP) fds[i].fd = -1;
    }
  }
  for (auto& c : cases) c.after = c.s->figures();
}

// ---- typing ------------------------------------------------------------------------

struct Typist {
  // An empty marker makes type_one look for the typed character itself; vim gets its cursor
  // sequence instead.
  Typist(std::string l, Session* session, std::string_view marker, bool is_vim = false)
      : label(std::move(l)), s(session), end_marker(marker), vim(is_vim) {}
  std::string label;
  Session* s;
  std::string_view end_marker;
  bool vim = false;
  // Two times for each key: to the end marker, and to the last byte before the quiet. The second
  // stays empty when typing back to back.
  std::vector<double> frame_us, quiet_us;
  std::vector<std::string> answers;
  Breakdown total;
  // stray counts bytes that came after an answer had been taken, found when the next key is about
  // to go out.
  size_t missing = 0, stray = 0, frames = 0;
  // Holds the processor clock's starting value while the keys are typed; type_all then replaces it
  // with the difference.
  double cpu_s = 0;
  long hwm_kb = 0;
};

// Runs through a to z and starts over, so key 26 is an a again. Neighbouring keys differ, which
// lets the glyph serve as the end marker of its own answer.
char key_for(int i) { return static_cast<char>('a' + i % 26); }

// One key: the structural end of its answer, then (paced) the last byte
// before the quiet window. Back to back, the next key goes at the end marker.
void type_one(Typist& t, char key, bool paced) {
  // Counted, not just dropped, and emptied before sending, so that the search from offset 0 sees
  // nothing but bytes that came after this point.
  t.stray += t.s->take().size();
  auto sent = t.s->send(std::string_view(&key, 1));
  // Small frames go out bare: for those the answer ends with the typed
  // glyph itself, written in the same single write as the rest.
  const std::string marker = t.end_marker.empty() ? std::string(1, key) : std::string(t.end_marker);
  auto end = t.s->wait_for(marker, 0, kPatience);
  std::optional<Clock::time_point> last;
  // Without pacing, whatever follows the marker is left for the next key, which books it as stray.
  if (paced) last = t.s->wait_quiet(kQuiet, kPatience);
  std::string answer = t.s->take();
  if (end) {
    t.frame_us.push_back(micros(*end - sent));
  } else {
    ++t.missing;
  }
  // wait_quiet may hand back the time of an earlier read; a time before the key was sent says
  // nothing about this key.
  if (last && *last > sent) t.quiet_us.push_back(micros(*last - sent));
  // Byte and frame totals include answers without an end marker, while frame_us leaves those out.
  t.total += bench::analyse(answer);
  t.frames += bench::count(answer, bench::kFrameOpen);
  t.answers.push_back(std::move(answer));
}

// Types the same keys into all programs, one key to each in turn. Paced, the quiet window is
// waited out after each key, so a program has finished its answer before the next key goes to
// anyone.
void type_all(std::vector<Typist>& typists, bool paced) {
  for (auto& t : typists) {
    // A warm-up key: vim's first one also clears its intro text.
    type_one(t, '#', true);
    t.frame_us.clear();
    t.quiet_us.clear();
    t.answers.clear();
    t.total = {};
    t.missing = t.stray = t.frames = 0;
    // Taken after the warm-up key, so neither start-up nor that key counts towards the processor
    // time per key.
    t.cpu_s = t.s->figures().cpu_clock_s;
  }
  // Round robin, so that whatever else the machine does falls on all alike.
  for (int i = 0; i < kKeys; ++i) {
    for (auto& t : typists) {
      // The warm-up character and keys 0 to 1898 make 1900 characters on the line, still under the
      // 24 * 80 = 1920 that fit.
      if (t.vim && i == 1899) {
        // vim has 24 rows for text and one line of 1920 characters or more
        // no longer fits: a new line, not timed, keeps it typing as before.
        t.s->send("\r");
        settle(*t.s, 100ms);
      }
      type_one(t, key_for(i), paced);
    }
  }
  for (auto& t : typists) {
    t.cpu_s = t.s->figures().cpu_clock_s - t.cpu_s;
    // Read while the programs still run, since a reaped session gives 0.
    t.hwm_kb = t.s->vm_hwm_kb();
  }
}

// The sizes of the answers and how often each occurred, commonest first.
std::string size_histogram(const std::vector<std::string>& answers) {
  std::map<size_t, int> by_size;
  for (const auto& a : answers) ++by_size[a.size()];
  std::vector<std::pair<int, size_t>> order;
  for (auto [size, n] : by_size) order.push_back({n, size});
  // Pairs of count and size, sorted from the back: the highest count comes first, and among equal
  // counts the larger size. 1900 answers of 1 byte and 100 of 8 print as "1 B x1900, 8 B x100".
  std::sort(order.rbegin(), order.rend());
  std::string out;
  for (size_t i = 0; i < order.size() && i < 6; ++i)
    out += (i ? ", " : "") + std::to_string(order[i].second) + " B x" + std::to_string(order[i].first);
  return out;
}

// ---- paste and drag -------------------------------------------------------------------

// A picture with a run of ten cells per colour pair, shading blocks and a
// few letters, no cell of which is 'x' or a blank.
std::string write_picture(const std::string& dir) {
  // The missing x matters to paste_and_drag and measure_stamps, which lay this picture over a
  // screen of x's and count on all 2000 cells changing.
  static const unsigned char chars[] = {0xDB, 0xB2, 0xB1, 0xB0, '*', '+', '.', 0xFE};
  std::string data;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      int bg = (row / 3) % 8;
      // Foregrounds run from 8 to 15, backgrounds from 0 to 7. Row 4, column 25 has background 1
      // and foreground 10, so the attribute is 0x1A, and character 29 % 8 = 5, the plus sign.
      int fg = 8 + (col / 10) % 8;
      data += static_cast<char>(chars[(row + col) % 8]);
      data += static_cast<char>(bg << 4 | fg);
    }
  }
  std::string path = dir + "/picture.bin";
  // The unnamed stream closes with this statement, so the picture is complete on disk before an
  // editor is started on it.
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// bytes, frames and glyphs gain one entry per answer, in step with each other. frame_us gains one
// only when the end of a frame was seen, so it can be shorter; all_one_frame relies on that.
struct Measured {
  std::vector<double> frame_us;
  std::vector<size_t> bytes, frames, glyphs;
  Breakdown total;
  std::vector<std::string> first;  // the first few answers as written
};

// The time stops at the first frame end, but bytes and frames are counted until the quiet. An
// answer split over two frames thus shows in frames, not in the time.
void measure_answer(Session& s, std::string_view input, std::chrono::microseconds quiet, Measured& m) {
  // A frame end still lying here would satisfy the wait at once and give a time earlier than the
  // sending.
  s.take();
  auto sent = s.send(input);
  auto end = s.wait_for(kFrameClose, 0, kPatience);
  s.wait_quiet(quiet, kPatience);
  std::string answer = s.take();
  if (end) m.frame_us.push_back(micros(*end - sent));
  Breakdown b = bench::analyse(answer);
  m.bytes.push_back(answer.size());
  m.frames.push_back(bench::count(answer, bench::kFrameOpen));
  m.glyphs.push_back(b.glyphs);
  m.total += b;
  if (m.first.size() < static_cast<size_t>(kDragSteps)) m.first.push_back(std::move(answer));
}

// No values give NAN, not 0, so that an empty series is not read as an answer of no bytes.
double mean_of(const std::vector<size_t>& v) {
  if (v.empty()) return NAN;
  double sum = 0;
  for (size_t x : v) sum += static_cast<double>(x);
  return sum / v.size();
}

struct PasteDrag {
  Measured paste, step;
  long hwm_kb = 0;
  Ending ending;
};

// One editor does both parts. The clipboard filled at the start serves the ten pastes and also
// puts the picture back after each drag, so the drags all begin on the same screen.
PasteDrag paste_and_drag(const Config& c) {
  PasteDrag r;
  auto s = spawn_ours(c, "vellumix paste/drag", write_picture(c.dir));
  past_banner(*s);
  s->send("\x1b" "c");  // Alt-C: the picture to the clipboard
  settle(*s, 100ms);
  for (int i = 0; i < kPastes; ++i) {
    // 2000 characters cover every cell from the cursor at (1,1) round to it again.
    s->send(std::string(2000, 'x'));
    // The frames drawn for the x's are thrown away here, so the figures that follow are of the
    // paste alone.
    settle(*s, 200ms);
    measure_answer(*s, "\x1b" "v", 30ms, r.paste);  // Alt-V: the picture back
  }
  s->send("\x02");  // Ctrl-B: box mode
  settle(*s, 100ms);
  for (int d = 0; d < kDrags; ++d) {
    // An SGR mouse report: button 0 pressed at column 10, row 3. In the steps below 32 marks
    // motion with the button held, and a final small m is the release.
    s->send("\x1b[<0;10;3M");
    settle(*s, 50ms);
    for (int k = 1; k <= kDragSteps; ++k) {
      // A column each step and a row every second one: step 1 goes to (11,4), step 2 to (12,4),
      // step 3 to (13,5) and step 40 to (50,23), where the release is sent.
      int x = 10 + k, y = 3 + (k + 1) / 2;
      measure_answer(*s, "\x1b[<32;" + std::to_string(x) + ";" + std::to_string(y) + "M", kQuiet, r.step);
    }
    s->send("\x1b[<0;50;23m");
    settle(*s, 50ms);
    // The picture back under the next drag.
    s->send("\x1b" "v");
    settle(*s, 50ms);
  }
  // Has to come before quit_ours, which reaps the process and with it the entry in /proc.
  r.hwm_kb = s->vm_hwm_kb();
  r.ending = quit_ours(*s);
  return r;
}

// ---- fill and stamp -----------------------------------------------------------------

constexpr int kFills = 10;
// Clicks sent in one read; half as many again are sent in two. The targets check for exactly these
// counts.
constexpr int kStamps = 10;

// One glyph in one colour pair on every cell: a click fills all 2000.
std::string write_uniform_picture(const std::string& dir) {
  std::string data;
  // Two bytes a cell: character 0xB0, then attribute 0x4E, which is foreground 14 on background 4.
  // The file comes to 4000 bytes.
  for (int i = 0; i < 2000; ++i) data += "\xB0\x4E";
  std::string path = dir + "/uniform.bin";
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// SGR reports, 1-based cells: the left button down and up, or the pointer
// moved with no button.
std::string press_at(int x, int y) { return "\x1b[<0;" + std::to_string(x) + ";" + std::to_string(y) + "M"; }
std::string release_at(int x, int y) { return "\x1b[<0;" + std::to_string(x) + ";" + std::to_string(y) + "m"; }
// 35 is 32 for motion plus 3 for no button held.
std::string hover_at(int x, int y) { return "\x1b[<35;" + std::to_string(x) + ";" + std::to_string(y) + "M"; }

// stamp has the clicks sent in one read; press and release have the two halves of the others,
// matched by index in whole_clicks.
struct FillStamp {
  Measured fill, float_in, stamp, press, release;
  long hwm_kb = 0;
  Ending fill_end, stamp_end;
};

// Alt-F, then a click on a screen of one glyph and colour: the whole screen
// filled, each fill taken back with Alt-Z before the next.
void measure_fills(const Config& c, FillStamp& r) {
  auto s = spawn_ours(c, "vellumix fill", write_uniform_picture(c.dir));
  past_banner(*s);
  s->send("\x1b" "f");
  settle(*s, 100ms);
  // Puts the pointer on the cell beforehand, so that its move is not part of the first fill's
  // answer.
  s->send(hover_at(40, 12));
  settle(*s, 50ms);
  for (int i = 0; i < kFills; ++i) {
    // Press and release go out in a single send, so one answer covers the whole click. The 30 ms
    // of quiet leave room for a second frame to be noticed.
    measure_answer(*s, press_at(40, 12) + release_at(40, 12), 30ms, r.fill);
    // Without the undo the next click would meet a screen that is already filled, and the runs
    // would not be alike.
    s->send("\x1b" "z");
    settle(*s, 100ms);
  }
  r.fill_end = quit_ours(*s);
}

// The whole picture lifted in block mode and dropped (Esc), the screen then
// typed over with x's in text editing, and the block floated again at (1,1)
// with Insert: the picture shows over the x's, every cell of the screen
// changed, block mode's whole-screen frame. A click there stamps it, all
// 2000 cells of the document changed, the screen as it was; Alt-Z takes the
// stamp back before the next. The click comes in one read, then in two
// (the press alone, the release alone), as a hand at a real mouse gives it.
void measure_stamps(const Config& c, FillStamp& r) {
  auto s = spawn_ours(c, "vellumix stamp", write_picture(c.dir));
  past_banner(*s);
  s->send("\x1b" "b");
  settle(*s, 100ms);
  // Press, drag and release from corner to corner mark all 80 x 25 cells. Each step is left to
  // settle, so the editor has dealt with one report before the next arrives.
  s->send(press_at(1, 1));
  settle(*s, 50ms);
  s->send("\x1b[<32;80;25M");
  settle(*s, 50ms);
  s->send(release_at(80, 25));
  settle(*s, 100ms);
  s->send("\x1b");  // the copy dropped; the lifted block is kept
  settle(*s, 100ms);
  s->send("\x14");  // Ctrl-T: text editing, the cursor at (1,1)
  settle(*s, 100ms);
  s->send(std::string(2000, 'x'));
  settle(*s, 200ms);
  s->send("\x1b" "b");
  settle(*s, 100ms);
  // The block floats where the pointer is, so the pointer goes to (1,1) first; elsewhere part of
  // the block would hang over the edge.
  s->send(hover_at(1, 1));
  settle(*s, 50ms);
  // Fifteen rounds: the first ten click in one read, the last five in two. float_in gets a sample
  // from each of them.
  for (int i = 0; i < kStamps + kStamps / 2; ++i) {
    // Insert: the block floats at the pointer, all 2000 cells over the x's.
    measure_answer(*s, "\x1b[2~", 30ms, r.float_in);
    if (i < kStamps) {
      measure_answer(*s, press_at(1, 1) + release_at(1, 1), 30ms, r.stamp);
    } else {
      measure_answer(*s, press_at(1, 1), 30ms, r.press);
      measure_answer(*s, release_at(1, 1), 30ms, r.release);
    }
    // Esc drops the floating copy before Alt-Z undoes the stamp. The pause between them keeps the
    // two Esc bytes from being read as one sequence.
    s->send("\x1b");
    settle(*s, 100ms);
    s->send("\x1b" "z");
    settle(*s, 100ms);
  }
  r.hwm_kb = s->vm_hwm_kb();
  r.stamp_end = quit_ours(*s);
}

// ---- a half-block stroke ----------------------------------------------------------

// One pointer reading of a stroke: its answer read until quiet. A small
// frame goes out bare, without the synchronized-update marks, as one write:
// such an answer counts as one frame.
void measure_reading(Session& s, std::string_view input, Measured& m) {
  s.take();
  auto sent = s.send(input);
  auto first = s.wait_past(0, kPatience);
  auto last = s.wait_quiet(kQuiet, kPatience);
  std::string answer = s.take();
  if (first && last) m.frame_us.push_back(micros(*last - sent));
  Breakdown b = bench::analyse(answer);
  size_t marked = bench::count(answer, bench::kFrameOpen);
  m.bytes.push_back(answer.size());
  m.frames.push_back(marked > 0 ? marked : answer.empty() ? 0 : 1);
  m.glyphs.push_back(b.glyphs);
  m.total += b;
}

// Half-block mode (Alt-D), the brush at size 5 (Alt-period four times), the
// mirror on both (Alt-M three times); one stroke on an empty screen over the
// top-left quarter, from (3,1) to (38,1) and back along every other row to
// row 13 (the square, 5 cells wide, reaches from column 1 to 40): with its
// three images it paints the whole screen, and every reading paints dots not
// painted yet. Each pointer reading is measured.
Measured half_block_stroke(const Config& c) {
  Measured m;
  auto s = spawn_ours(c, "vellumix half-block stroke");
  past_banner(*s);
  s->send("\x1b" "d" "\x1b." "\x1b." "\x1b." "\x1b." "\x1b" "m" "\x1b" "m" "\x1b" "m");
  settle(*s, 100ms);
  s->send(press_at(3, 1));
  settle(*s, 50ms);
  for (int row = 1; row <= 13; row += 2) {
    for (int k = 0; k < 36; ++k) {
      int col = (row / 2) % 2 == 0 ? 3 + k : 38 - k;
      if (row == 1 && k == 0) continue;
      measure_reading(*s, "\x1b[<32;" + std::to_string(col) + ";" + std::to_string(row) + "M", m);
    }
  }
  s->send(release_at(38, 13));
  settle(*s, 100ms);
  quit_ours(*s);
  return m;
}

// Each part has an editor of its own, so neither starts with the other's undo history. hwm_kb is
// that of the stamp editor.
FillStamp fill_and_stamp(const Config& c) {
  FillStamp r;
  measure_fills(c, r);
  measure_stamps(c, r);
  return r;
}

bool all_one_frame(const Measured& m, size_t runs) {
  // The second comparison makes sure that each run saw the end of its frame; one answer that timed
  // out fails the whole check.
  if (m.frames.size() != runs || m.frame_us.size() != runs) return false;
  return std::all_of(m.frames.begin(), m.frames.end(), [](size_t n) { return n == 1; });
}

// A stamp under the floating copy changes nothing on the screen: one frame
// at most, in one read or in two.
bool at_most_one_frame(const Measured& m, size_t runs) {
  // The frame times are not compared here, because an answer without a frame is allowed and has no
  // time.
  if (m.frames.size() != runs) return false;
  return std::all_of(m.frames.begin(), m.frames.end(), [](size_t n) { return n <= 1; });
}

// The frames of the press and the release of each click, together.
Measured whole_clicks(const Measured& press, const Measured& release) {
  // A press with one frame and a release with none count as one; a frame for each would make two
  // and miss the target. The times and glyphs stay empty in the result.
  Measured m;
  for (size_t i = 0; i < press.frames.size() && i < release.frames.size(); ++i) {
    m.frames.push_back(press.frames[i] + release.frames[i]);
    m.bytes.push_back(press.bytes[i] + release.bytes[i]);
  }
  return m;
}

// Groups equal counts, fewest frames first: answers of 1, 1 and 0 frames read "1x 0, 2x 1
// frame(s)".
std::string frame_counts(const Measured& m) {
  std::map<size_t, int> by_count;
  for (size_t n : m.frames) ++by_count[n];
  std::string out;
  for (auto [n, times] : by_count) out += (out.empty() ? "" : ", ") + std::to_string(times) + "x " + std::to_string(n);
  return out.empty() ? "none measured" : out + " frame(s)";
}

// ---- start-up ---------------------------------------------------------------------------

struct StartUp {
  std::vector<double> frame_ms, quiet_ms, hwm_kb;
  // Resident at the first frame less the libraries loaded since the start:
  // the sound library, whose load the first tone begins just after that
  // frame, may be under way by the time it is read.
  std::vector<double> before_tone_kb;
  std::set<std::string> linked;  // the program's own libraries
};

void start_once(const std::function<std::unique_ptr<Session>()>& spawn, bool framed, StartUp& r) {
  auto s = spawn();
  if (framed) {
    auto end = s->wait_for(kFrameClose, 0, 5000ms);
    if (end) r.frame_ms.push_back(micros(*end - s->spawned()) / 1000);
    // Read at once: the editor loads its sound library only after this frame.
    r.hwm_kb.push_back(static_cast<double>(s->vm_hwm_kb()));
    bench::Resident now = bench::resident(s->pid(), r.linked);
    r.before_tone_kb.push_back(static_cast<double>(now.total_kb - now.loaded_kb));
  }
  // The banner's first blink comes 270 ms after the first frame.
  auto last = s->wait_quiet(100ms, 5000ms);
  if (last && *last > s->spawned()) r.quiet_ms.push_back(micros(*last - s->spawned()) / 1000);
  s->kill_now();
}

// ---- the report ---------------------------------------------------------------------------

std::string idle_text(const IdleCase& c) {
  char buf[160];
  // Switches are summed over the threads alive at each snapshot; the thread count printed is the
  // one at the end.
  long wakeups = c.after.switches - c.before.switches;
  std::snprintf(buf, sizeof buf, "%.2f s (%.0f us, %ld wake-ups, %zu B written, %d thread%s)",
                c.after.stat_cpu_s - c.before.stat_cpu_s, (c.after.cpu_clock_s - c.before.cpu_clock_s) * 1e6,
                wakeups, c.bytes, c.after.threads, c.after.threads == 1 ? "" : "s");
  return buf;
}

void row(const std::string& what, const std::string& ours, const std::string& vim, const std::string& floor,
         const std::string& r_vim = "", const std::string& r_floor = "") {
  std::printf("%-40s %14s %14s %14s %10s %10s\n", what.c_str(), ours.c_str(), vim.c_str(), floor.c_str(),
              r_vim.c_str(), r_floor.c_str());
}

// Prints and nothing more: a missed target does not change the exit status, which main sets to 2
// only when an exception stops the run.
void verdict(bool met, const std::string& target, const std::string& detail) {
  std::printf("  [%s] %s: %s\n", met ? "met " : "MISS", target.c_str(), detail.c_str());
}

}  // namespace

namespace {

void run(const Config& cfg) {
  const bool with_vim = !cfg.vim.empty();
  const auto began = Clock::now();

  std::string loadavg;
  std::getline(std::ifstream("/proc/loadavg"), loadavg);
  std::printf("vellumix bench: 80x25 pty, TERM=xterm-256color COLORTERM=truecolor SDL_AUDIODRIVER=dummy\n");
  std::printf("machine: %ld processors, load average %s\n", sysconf(_SC_NPROCESSORS_ONLN), loadavg.c_str());
  if (!with_vim) std::printf("vim not found: its column is left empty\n");
  std::fflush(stdout);

  // ---- 1. idle, every waiting state at once -------------------------------------------
  auto text = spawn_ours(cfg, "vellumix text mode");
  auto quit_q = spawn_ours(cfg, "vellumix quit question");
  auto help = spawn_ours(cfg, "vellumix help window");
  auto box = spawn_ours(cfg, "vellumix box mode");
  auto held = spawn_ours(cfg, "vellumix box drag, held still");
  auto banner = spawn_ours(cfg, "vellumix banner");
  std::unique_ptr<Session> vim = with_vim ? spawn_vim(cfg, "vim insert mode") : nullptr;
  auto floor = spawn_floor(cfg, "echo floor");
  for (Session* s : {text.get(), quit_q.get(), help.get(), box.get(), held.get()}) {
    need(s->wait_for(kFrameClose, 0, 5000ms).has_value(), s->name() + ": no first frame");
    s->send("z");
  }
  for (Session* s : {text.get(), quit_q.get(), help.get(), box.get(), held.get()}) settle(*s, 400ms);
  quit_q->send("\x1b");
  help->send("\x1bOP");
  box->send("\x02");
  held->send("\x02");
  for (Session* s : {quit_q.get(), help.get(), box.get(), held.get()}) settle(*s, 200ms);
  held->send("\x1b[<0;10;3M");
  settle(*held, 200ms);
  need(floor->wait_for(kFrameClose, 0, 5000ms).has_value(), "echo floor: no first frame");
  if (vim) vim_insert(*vim);
  // The banner's tune is long over by now: what is left is its blinking title.
  std::vector<IdleCase> idle = {{"text mode", text.get()},          {"quit question", quit_q.get()},
                                {"help window", help.get()},        {"box mode", box.get()},
                                {"box drag, held still", held.get()}, {"banner (blinking title)", banner.get()},
                                {"echo floor", floor.get()}};
  if (vim) idle.emplace_back("vim insert mode", vim.get());
  std::printf("idle: %zu processes, %lld s ...\n", idle.size(),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kIdleWindow).count()));
  std::fflush(stdout);
  measure_idle(idle);

  std::map<std::string, Ending> endings;
  quit_q->send("y");
  endings["quit question"] = quit_q->finish(3000ms);
  help->send("z");
  settle(*help, 100ms);
  endings["help window"] = quit_ours(*help);
  endings["box mode"] = quit_ours(*box);
  held->send("\x1b[<0;10;3m");
  settle(*held, 100ms);
  endings["box drag"] = quit_ours(*held);
  past_banner(*banner);
  endings["banner"] = quit_ours(*banner);

  // ---- 2, 3. typing --------------------------------------------------------------------
  std::printf("typing: %d keys into each program ...\n", kKeys);
  std::fflush(stdout);
  const bool with_before = !cfg.before.empty();
  std::unique_ptr<Session> before_text;
  if (with_before) {
    before_text = spawn_ours(cfg, "vellumix before", "", cfg.before);
    past_banner(*before_text);
  }
  std::vector<Typist> typists;
  typists.emplace_back("vellumix", text.get(), "");
  if (vim) typists.emplace_back("vim", vim.get(), kVimEnd, true);
  typists.emplace_back("floor", floor.get(), "");
  if (with_before) typists.emplace_back("before", before_text.get(), "");
  type_all(typists, true);
  Typist& t_ours = typists.front();
  Typist* t_vim = vim ? &typists[1] : nullptr;
  Typist& t_floor = typists[vim ? 2 : 1];
  Typist* t_before = with_before ? &typists.back() : nullptr;
  endings["typing"] = quit_ours(*text);
  if (with_before) endings["typing, before"] = quit_ours(*before_text);
  Ending vim_end, floor_end = quit_floor(*floor);
  if (vim) vim_end = quit_vim(*vim);

  // The same again back to back, in fresh programs.
  std::vector<Typist> rushed;
  {
    auto text2 = spawn_ours(cfg, "vellumix typing back to back");
    auto vim2 = with_vim ? spawn_vim(cfg, "vim typing back to back") : nullptr;
    auto floor2 = spawn_floor(cfg, "floor typing back to back");
    auto before2 = with_before ? spawn_ours(cfg, "vellumix before, back to back", "", cfg.before) : nullptr;
    past_banner(*text2);
    if (before2) past_banner(*before2);
    if (vim2) vim_insert(*vim2);
    need(floor2->wait_for(kFrameClose, 0, 5000ms).has_value(), "echo floor: no first frame");
    rushed.emplace_back("vellumix", text2.get(), "");
    if (vim2) rushed.emplace_back("vim", vim2.get(), kVimEnd, true);
    rushed.emplace_back("floor", floor2.get(), "");
    if (before2) rushed.emplace_back("before", before2.get(), "");
    type_all(rushed, false);
    endings["typing back to back"] = quit_ours(*text2);
    if (before2) endings["typing back to back, before"] = quit_ours(*before2);
    if (vim2) quit_vim(*vim2);
    quit_floor(*floor2);
  }
  Stats b_ours = stats_of(rushed.front().frame_us), b_floor = stats_of(rushed[with_vim ? 2 : 1].frame_us);
  Stats b_before = with_before ? stats_of(rushed.back().frame_us) : Stats{};
  Stats b_vim = with_vim ? stats_of(rushed[1].frame_us) : Stats{};

  std::printf("undo history: 1000 one-cell strokes in-process ...\n");
  std::fflush(stdout);
  bench::UndoMemory undo = bench::measure_undo_memory(1000);

  std::printf("paste and box drag ...\n");
  std::fflush(stdout);
  PasteDrag pd = paste_and_drag(cfg);
  endings["paste/drag"] = pd.ending;

  std::printf("whole-screen fill and block stamp ...\n");
  std::fflush(stdout);
  FillStamp fs = fill_and_stamp(cfg);
  endings["fill"] = fs.fill_end;
  endings["stamp"] = fs.stamp_end;

  std::printf("half-block stroke, size 5, mirror both ...\n");
  std::fflush(stdout);
  const Measured hb = half_block_stroke(cfg);

  // ---- 4. start-up --------------------------------------------------------------------
  std::printf("start-up: %d runs of each ...\n", kStartRuns);
  std::fflush(stdout);
  StartUp su_ours, su_vim, su_floor, su_before;
  su_ours.linked = bench::linked_libraries(cfg.ours);
  if (with_before) su_before.linked = bench::linked_libraries(cfg.before);
  for (int i = 0; i < kStartRuns; ++i) {
    start_once([&] { return spawn_ours(cfg, "vellumix start"); }, true, su_ours);
    if (with_vim) start_once([&] { return spawn_vim(cfg, "vim start"); }, false, su_vim);
    start_once([&] { return spawn_floor(cfg, "floor start"); }, true, su_floor);
    if (with_before) start_once([&] { return spawn_ours(cfg, "vellumix before start", "", cfg.before); }, true, su_before);
  }

  // ---- report ------------------------------------------------------------------------------
  std::printf("\n");
  row("figure", "vellumix", "vim", "floor", "ours/vim", "ours/floor");
  row("------", "--------", "---", "-----", "--------", "----------");
  Stats k_ours = stats_of(t_ours.frame_us), k_floor = stats_of(t_floor.frame_us);
  Stats k_vim = t_vim ? stats_of(t_vim->frame_us) : Stats{};
  Stats q_ours = stats_of(t_ours.quiet_us), q_floor = stats_of(t_floor.quiet_us);
  Stats q_vim = t_vim ? stats_of(t_vim->quiet_us) : Stats{};
  row("key-to-frame median, us (5 ms gap)", fmt(1, k_ours.median), fmt(1, k_vim.median),
      fmt(1, k_floor.median), ratio(k_ours.median, k_vim.median), ratio(k_ours.median, k_floor.median));
  row("key-to-frame p99, us (5 ms gap)", fmt(1, k_ours.p99), fmt(1, k_vim.p99), fmt(1, k_floor.p99),
      ratio(k_ours.p99, k_vim.p99), ratio(k_ours.p99, k_floor.p99));
  row("key-to-last-byte median, us (5 ms quiet)", fmt(1, q_ours.median), fmt(1, q_vim.median),
      fmt(1, q_floor.median), ratio(q_ours.median, q_vim.median), ratio(q_ours.median, q_floor.median));
  row("key-to-last-byte p99, us (5 ms quiet)", fmt(1, q_ours.p99), fmt(1, q_vim.p99),
      fmt(1, q_floor.p99), ratio(q_ours.p99, q_vim.p99), ratio(q_ours.p99, q_floor.p99));
  row("key-to-frame median, us (back to back)", fmt(1, b_ours.median), fmt(1, b_vim.median), fmt(1, b_floor.median),
      ratio(b_ours.median, b_vim.median), ratio(b_ours.median, b_floor.median));
  row("key-to-frame p99, us (back to back)", fmt(1, b_ours.p99), fmt(1, b_vim.p99), fmt(1, b_floor.p99),
      ratio(b_ours.p99, b_vim.p99), ratio(b_ours.p99, b_floor.p99));
  auto per_key = [](const Typist* t) { return t ? static_cast<double>(t->total.bytes) / kKeys : NAN; };
  row("bytes per typed character", fmt(2, per_key(&t_ours)), fmt(2, per_key(t_vim)),
      fmt(2, per_key(&t_floor)), ratio(per_key(&t_ours), per_key(t_vim)),
      ratio(per_key(&t_ours), per_key(&t_floor)));
  auto cpu_key = [](const Typist* t) { return t ? t->cpu_s * 1e6 / kKeys : NAN; };
  row("processor time per typed key, us", fmt(1, cpu_key(&t_ours)), fmt(1, cpu_key(t_vim)),
      fmt(1, cpu_key(&t_floor)), ratio(cpu_key(&t_ours), cpu_key(t_vim)),
      ratio(cpu_key(&t_ours), cpu_key(&t_floor)));
  Stats st_ours = stats_of(su_ours.frame_ms), st_floor = stats_of(su_floor.frame_ms);
  Stats sq_ours = stats_of(su_ours.quiet_ms), sq_vim = stats_of(su_vim.quiet_ms), sq_floor = stats_of(su_floor.quiet_ms);
  row("start-up to first frame, ms (median)", fmt(2, st_ours.median), "n/a", fmt(2, st_floor.median), "",
      ratio(st_ours.median, st_floor.median));
  row("start-up to last byte, ms (100 ms quiet)", fmt(2, sq_ours.median), fmt(2, sq_vim.median),
      fmt(2, sq_floor.median), ratio(sq_ours.median, sq_vim.median), ratio(sq_ours.median, sq_floor.median));
  auto kb = [](long v) { return v > 0 ? std::to_string(v) : std::string("n/a"); };
  row("peak memory VmHWM after typing, kB", kb(t_ours.hwm_kb), kb(t_vim ? t_vim->hwm_kb : 0), kb(t_floor.hwm_kb),
      ratio(t_ours.hwm_kb, t_vim ? t_vim->hwm_kb : 0), ratio(t_ours.hwm_kb, t_floor.hwm_kb));
  Stats hw_ours = stats_of(su_ours.hwm_kb), hw_floor = stats_of(su_floor.hwm_kb);
  row("memory VmHWM at first frame, kB", fmt(0, hw_ours.median), "n/a", fmt(0, hw_floor.median), "",
      ratio(hw_ours.median, hw_floor.median));
  Stats bt_ours = stats_of(su_ours.before_tone_kb);
  row("resident before the first tone, kB", fmt(0, bt_ours.median), "n/a", "", "", "");
  const IdleCase* vim_idle = vim ? &idle.back() : nullptr;
  const IdleCase& floor_idle = idle[6];
  auto idle_cpu = [](const IdleCase* c) { return c ? fmt(2, c->after.stat_cpu_s - c->before.stat_cpu_s, " s") : std::string("n/a"); };
  row("idle processor time, 10 s (ticks)", idle_cpu(&idle[0]), idle_cpu(vim_idle), idle_cpu(&floor_idle));

  if (t_before) {
    Stats k_before = stats_of(t_before->frame_us);
    std::printf("\nbefore and after (the older build given, typed into in the same round robin):\n");
    std::printf("  key-to-frame median (p99), 5 ms gap: before %s us (%s), after %s us (%s): %s\n",
                fmt(1, k_before.median).c_str(), fmt(1, k_before.p99).c_str(), fmt(1, k_ours.median).c_str(),
                fmt(1, k_ours.p99).c_str(), ratio(k_ours.median, k_before.median).c_str());
    std::printf("  key-to-frame median (p99), back to back: before %s us (%s), after %s us (%s): %s\n",
                fmt(1, b_before.median).c_str(), fmt(1, b_before.p99).c_str(), fmt(1, b_ours.median).c_str(),
                fmt(1, b_ours.p99).c_str(), ratio(b_ours.median, b_before.median).c_str());
    std::printf("  processor time per typed key: before %s us, after %s us; bytes per key: before %s, after %s\n",
                fmt(1, cpu_key(t_before)).c_str(), fmt(1, cpu_key(&t_ours)).c_str(), fmt(2, per_key(t_before)).c_str(),
                fmt(2, per_key(&t_ours)).c_str());
    Stats st_before = stats_of(su_before.frame_ms), hw_before = stats_of(su_before.hwm_kb);
    std::printf("  start-up to first frame, median: before %s ms (%s of vim's), after %s ms (%s of vim's): %s\n",
                fmt(2, st_before.median).c_str(), ratio(st_before.median, sq_vim.median).c_str(),
                fmt(2, st_ours.median).c_str(), ratio(st_ours.median, sq_vim.median).c_str(),
                ratio(st_ours.median, st_before.median).c_str());
    std::printf("  memory VmHWM at first frame, median: before %s kB, after %s kB; resident before the first tone: "
                "before %s kB, after %s kB\n",
                fmt(0, hw_before.median).c_str(), fmt(0, hw_ours.median).c_str(),
                fmt(0, stats_of(su_before.before_tone_kb).median).c_str(), fmt(0, bt_ours.median).c_str());
  }

  std::printf("\nundo history, as it counts itself (ring of %zu MiB):\n", kHistoryBytes >> 20);
  std::printf("  %d one-cell strokes (each resting on its cell for three passes): %d steps, %zu bytes, %.1f bytes a step\n",
              undo.strokes, undo.stroke_steps, undo.stroke_bytes,
              undo.stroke_steps ? static_cast<double>(undo.stroke_bytes) / undo.stroke_steps : NAN);
  std::printf("  one whole-screen paste (2000 cells): %zu bytes; one typing run of 10 characters: %zu bytes\n",
              undo.paste_bytes, undo.typing_bytes);

  std::printf("\nidle over %lld s (utime+stime from /proc/<pid>/stat; in brackets the process CPU clock):\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kIdleWindow).count()));
  for (const auto& c : idle) std::printf("  %-26s %s\n", c.label.c_str(), idle_text(c).c_str());

  std::printf("\nvellumix only (each answer read to its ?2026l, then until %lld ms of quiet):\n",
              static_cast<long long>(kQuiet.count()));
  Stats ps = stats_of(pd.paste.frame_us), ss = stats_of(pd.step.frame_us);
  std::printf("  full-screen paste (Alt-V), %d of them: %.0f bytes each, %.1f frames, %.0f glyphs; to frame %.0f us median\n",
              kPastes, mean_of(pd.paste.bytes), mean_of(pd.paste.frames), mean_of(pd.paste.glyphs), ps.median);
  std::printf("    breakdown per paste: glyphs %.0f B, %.0f moves %.0f B, %.0f colour changes %.0f B, other %.0f B\n",
              pd.paste.total.glyph_bytes / double(kPastes), pd.paste.total.moves / double(kPastes),
              pd.paste.total.move_bytes / double(kPastes), pd.paste.total.colours / double(kPastes),
              pd.paste.total.colour_bytes / double(kPastes), pd.paste.total.other_bytes / double(kPastes));
  std::printf("    its first 160 bytes: %s\n", bench::escaped(pd.paste.first.at(0).substr(0, 160)).c_str());
  std::printf("  box drag (10,3)->(50,23), %d drags of %d steps: %.1f bytes per step, %.2f frames, %.1f glyphs; "
              "to frame %.0f us median, %.0f us p99\n",
              kDrags, kDragSteps, mean_of(pd.step.bytes), mean_of(pd.step.frames), mean_of(pd.step.glyphs), ss.median,
              ss.p99);
  // Step 20 widens the box by a column, step 21 by a column and a row.
  for (int k : {20, 21})
    std::printf("    step %d as written: %s\n", k, bench::escaped(pd.step.first.at(k - 1)).c_str());
  std::printf("  peak memory after paste and drag: VmHWM %ld kB\n", pd.hwm_kb);
  Stats fl = stats_of(fs.fill.frame_us), sp = stats_of(fs.stamp.frame_us);
  std::printf("  whole-screen fill (Alt-F, a click on one glyph in one colour), %d of them: %.0f bytes each, "
              "%.0f glyphs, frames %s; to frame %.0f us median, %.0f us max\n",
              kFills, mean_of(fs.fill.bytes), mean_of(fs.fill.glyphs), frame_counts(fs.fill).c_str(), fl.median, fl.max);
  const Measured clicks = whole_clicks(fs.press, fs.release);
  std::printf("  whole-screen block stamp (Alt-B, the picture lifted, floated at (1,1) over typed x's, a click), "
              "%d in one read: %.0f bytes each, %.0f glyphs, frames %s; to frame %.0f us median, %.0f us max\n",
              kStamps, mean_of(fs.stamp.bytes), mean_of(fs.stamp.glyphs), frame_counts(fs.stamp).c_str(), sp.median,
              sp.max);
  std::printf("    %d in two reads: the press %.0f bytes, %.0f glyphs, frames %s; the release %.0f bytes, %.0f glyphs, "
              "frames %s\n",
              kStamps / 2, mean_of(fs.press.bytes), mean_of(fs.press.glyphs), frame_counts(fs.press).c_str(),
              mean_of(fs.release.bytes), mean_of(fs.release.glyphs), frame_counts(fs.release).c_str());
  Stats fi = stats_of(fs.float_in.frame_us);
  std::printf("    the copy floated in with Insert over the x's, %d times: %.0f bytes each, %.0f glyphs, frames %s; "
              "to frame %.0f us median, %.0f us max\n",
              kStamps + kStamps / 2, mean_of(fs.float_in.bytes), mean_of(fs.float_in.glyphs),
              frame_counts(fs.float_in).c_str(), fi.median, fi.max);
  if (!fs.stamp.first.empty())
    std::printf("    a click in one read, its first 160 bytes: %s\n",
                bench::escaped(fs.stamp.first.front().substr(0, 160)).c_str());
  std::printf("  peak memory after the stamps: VmHWM %ld kB\n", fs.hwm_kb);
  Stats hs = stats_of(hb.frame_us);
  std::printf("  half-block stroke (Alt-D, size 5, mirror both), %zu pointer readings: frames %s; %.0f bytes, %.0f glyphs "
              "a reading; to its last byte %.0f us median, %.0f us p99, %.0f us max\n",
              hb.frames.size(), frame_counts(hb).c_str(), mean_of(hb.bytes), mean_of(hb.glyphs), hs.median, hs.p99,
              hs.max);

  std::printf("\nanswers to typed keys (sizes, commonest first):\n");
  for (const auto& t : typists) {
    std::printf("  %-9s %s; %zu frames, %zu with no end marker, %zu stray bytes\n", t.label.c_str(),
                size_histogram(t.answers).c_str(), t.frames, t.missing, t.stray);
    Breakdown b = t.total;
    std::printf("            per key: glyphs %.2f B, moves %.2f (%.2f B), colour changes %.2f (%.2f B), other %.2f B\n",
                b.glyph_bytes / double(kKeys), b.moves / double(kKeys), b.move_bytes / double(kKeys),
                b.colours / double(kKeys), b.colour_bytes / double(kKeys), b.other_bytes / double(kKeys));
    std::printf("            a key mid-row:        %s\n", bench::escaped(t.answers[10]).c_str());
    std::printf("            the key at column 80: %s\n", bench::escaped(t.answers[78]).c_str());
  }

  std::printf("\nendings:");
  for (const auto& [what, e] : endings) std::printf(" %s: %s;", what.c_str(), ending_text(e).c_str());
  std::printf(" vim: %s; floor: %s\n", with_vim ? ending_text(vim_end).c_str() : "n/a", ending_text(floor_end).c_str());
  std::printf("ru_maxrss at exit: vellumix %ld kB, vim %ld kB, floor %ld kB\n", endings["typing"].usage.ru_maxrss,
              vim_end.usage.ru_maxrss, floor_end.usage.ru_maxrss);

  std::printf("\ntargets:\n");
  bool all_idle = true;
  std::string idle_miss;
  for (const auto& c : idle) {
    if (c.label == "echo floor" || c.label == "vim insert mode") continue;
    double cpu = c.after.stat_cpu_s - c.before.stat_cpu_s;
    if (cpu >= 0.005) {
      all_idle = false;
      idle_miss += " " + c.label + " " + fmt(2, cpu, " s") + ";";
    }
  }
  verdict(all_idle, "idle 0.00 s over 10 s in every waiting state", all_idle ? "all 0.00 s" : idle_miss);
  verdict(all_one_frame(fs.fill, kFills) && all_one_frame(fs.float_in, kStamps + kStamps / 2) &&
              at_most_one_frame(fs.stamp, kStamps) && at_most_one_frame(clicks, kStamps / 2),
          "a whole-screen fill and a whole-screen block stamp reach the terminal as one frame each",
          "fill " + frame_counts(fs.fill) + "; the copy floated in " + frame_counts(fs.float_in) +
              "; stamp in one read " + frame_counts(fs.stamp) + ", in two reads " + frame_counts(clicks));
  verdict(all_one_frame(hb, hb.frames.size()) && !hb.frames.empty(),
          "a whole-screen half-block stroke, size 5, mirror both, reaches the terminal in one frame a pointer reading",
          "frames " + frame_counts(hb));
  verdict(undo.stroke_steps == undo.strokes && undo.stroke_bytes <= 64 * 1024,
          "1000 one-cell strokes kept in at most 64 KiB", std::to_string(undo.stroke_bytes) + " bytes");
  if (t_before) {
    Stats k_before = stats_of(t_before->frame_us);
    verdict(k_ours.median <= 1.1 * k_before.median, "key-to-frame median within 1.1x the older build's",
            ratio(k_ours.median, k_before.median) + " (" + fmt(1, k_ours.median) + " vs " + fmt(1, k_before.median) +
                " us)");
  }
  if (with_vim) {
    verdict(st_ours.median <= 0.75 * sq_vim.median, "start-up to the first frame at most 0.75x vim's",
            ratio(st_ours.median, sq_vim.median) + " (" + fmt(2, st_ours.median) + " vs " + fmt(2, sq_vim.median) +
                " ms)");
  }
  verdict(bt_ours.median <= 3072, "at most 3 MB resident before the first tone",
          fmt(0, bt_ours.median) + " kB (VmHWM at the first frame " + fmt(0, hw_ours.median) + " kB)");
  verdict(k_ours.median <= 1.2 * k_floor.median, "key-to-frame median within 1.2x the floor",
          ratio(k_ours.median, k_floor.median) + " (" + fmt(1, k_ours.median) + " vs " +
              fmt(1, k_floor.median) + " us)");
  if (t_vim) {
    verdict(k_ours.median < k_vim.median, "key-to-frame median below vim's",
            ratio(k_ours.median, k_vim.median) + " (" + fmt(1, k_ours.median) + " vs " + fmt(1, k_vim.median) +
                " us; quiet rule " + ratio(q_ours.median, q_vim.median) + ")");
    verdict(per_key(&t_ours) <= per_key(t_vim), "bytes per typed character no more than vim's",
            fmt(2, per_key(&t_ours)) + " vs " + fmt(2, per_key(t_vim)) + " (" +
                (per_key(&t_ours) >= per_key(t_vim) ? "+" : "") + fmt(2, per_key(&t_ours) - per_key(t_vim)) + " B)");
  }
  std::printf("\nwhole run: %.0f s\n", micros(Clock::now() - began) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--before=", 0) == 0) {
      // Made absolute because a session changes to the temporary directory before it starts its
      // program, where a relative path would lead nowhere. The 9 is the length of "--before=".
      cfg.before = std::filesystem::absolute(arg.substr(9)).string();
    } else {
      positional.push_back(arg);
    }
  }
  // An older build that cannot be executed is refused outright, whereas vim is optional and is
  // dropped quietly below.
  if (positional.size() < 2 || (!cfg.before.empty() && access(cfg.before.c_str(), X_OK) != 0)) {
    std::fprintf(stderr, "usage: %s VELLUMIX ECHO_FLOOR [VIM] [--before=OLD_VELLUMIX]\n", argv[0]);
    return 2;
  }
  cfg.ours = std::filesystem::absolute(positional[0]).string();
  cfg.floor = std::filesystem::absolute(positional[1]).string();
  if (positional.size() > 2 && access(positional[2].c_str(), X_OK) == 0) cfg.vim = positional[2];
  // A writable array, since mkdtemp puts the chosen name in place of the X's.
  char tmpl[] = "/tmp/vellumix-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::fprintf(stderr, "bench: no temporary directory\n");
    return 2;
  }
  cfg.dir = tmpl;
  int status = 0;
  try {
    run(cfg);
  } catch (const std::exception& e) {
    // Flushed first, so that the report so far comes before the error message when both go to the
    // same place.
    std::fflush(stdout);
    std::fprintf(stderr, "bench: %s\n", e.what());
    status = 2;
  }
  // Reached after a failure too. By then run has returned or unwound and its sessions are gone, so
  // no program it started in a session is still using the directory.
  std::filesystem::remove_all(cfg.dir);
  return status;
}
