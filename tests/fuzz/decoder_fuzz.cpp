// The input decoder under libFuzzer. The first two bytes choose where the
// escape timer runs out and how the rest is cut into reads; the rest is what
// the terminal sent. However it is cut, the events must be the same, and
// each of them must be one the program can be handed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc/keyboard.h"
#include "terminal/decoder.h"

namespace {

using term::Decoder;
using term::InputEvent;
using term::MouseButton;
using Kind = InputEvent::Kind;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "decoder invariant broken: %s\n", what);
  std::abort();
}

struct Rng {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

void drain(Decoder& d, std::vector<InputEvent>& out) {
  InputEvent e;
  while (d.next(e)) out.push_back(e);
}

// Feeds data in reads of 1 to max_read bytes (0: all of a stretch at once),
// the timer running out after each byte marked in timer_after.
std::vector<InputEvent> run(const uint8_t* data, size_t size, const std::vector<bool>& timer_after,
                            size_t max_read, uint32_t seed) {
  Decoder d;
  std::vector<InputEvent> out;
  Rng rng{seed | 1};
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && !timer_after[end]) ++end;
    if (end < size) ++end;  // the stretch includes the byte the timer follows
    while (at < end) {
      size_t n = max_read == 0 ? end - at : 1 + rng.next() % max_read;
      if (n > end - at) n = end - at;
      d.push(data + at, n);
      at += n;
      if (rng.next() % 2) drain(d, out);
    }
    if (timer_after[end - 1]) {
      d.flush();
      if (d.holding()) fail("holding after flush");
    }
  }
  d.flush();
  if (d.holding()) fail("holding after the last flush");
  drain(d, out);
  return out;
}

bool same(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.key == b.key && a.shift == b.shift && a.paste == b.paste &&
         a.button == b.button && a.col == b.col && a.row == b.row && a.unit_row == b.unit_row;
}

void check_sane(const InputEvent& e) {
  constexpr uint8_t kFlags = pc::kShiftLeft | pc::kCtrl | pc::kAlt;
  if (e.kind == Kind::Key) {
    if (e.key == 0) fail("empty key word");
    if (e.shift & ~kFlags) fail("unknown shift flag");
    if ((e.key >> 8) > 0xA5) fail("scan code beyond the keyboard");
    // Scan code 0 only for characters typed as Unicode, never with a flag.
    if ((e.key >> 8) == 0 && e.shift != 0) fail("flags on a scan-code-0 character");
    // Ctrl-Up as plain Up would move the cursor instead of what Ctrl-Up does.
    if (e.key == 0x4800 && (e.shift & (pc::kCtrl | pc::kAlt))) fail("modified Up as plain Up");
    if (e.button != MouseButton::None || e.col != 0 || e.row != 0 || e.unit_row != -1) fail("mouse fields on a key");
    // Pasted text is typed, never held with a modifier.
    if (e.paste != 0 && e.paste != pc::kPasted && e.paste != (pc::kPasted | pc::kPasteStart)) {
      fail("unknown paste mark");
    }
    if (e.paste != 0 && e.shift != 0) fail("shift flags on a pasted key");
    return;
  }
  if (e.paste != 0) fail("paste mark on a mouse event");
  if (e.col < 1 || e.row < 1) fail("mouse position below 1");
  if (e.unit_row < -1 || e.unit_row > 7) fail("unit row outside the cell");
  if (e.key != 0 || e.shift != 0) fail("key fields on a mouse event");
  if (e.kind == Kind::MousePress && e.button == MouseButton::None) fail("press of no button");
  if (e.kind != Kind::MousePress && e.button == MouseButton::Wheel) fail("wheel other than press");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t seed = static_cast<uint32_t>(data[0]) << 8 | data[1];
  data += 2;
  size -= 2;

  // About one byte in 16 is followed by a pause long enough for the timer.
  Rng rng{seed * 2654435761u + 1};
  std::vector<bool> timer_after(size);
  for (size_t i = 0; i < size; ++i) timer_after[i] = rng.next() % 16 == 0;

  std::vector<InputEvent> whole = run(data, size, timer_after, 0, seed);
  std::vector<InputEvent> bytewise = run(data, size, timer_after, 1, seed);
  std::vector<InputEvent> cut = run(data, size, timer_after, 17, seed + 7);

  if (whole.size() > size) fail("more events than bytes");
  if (bytewise.size() != whole.size() || cut.size() != whole.size()) fail("split changed the count");
  for (size_t i = 0; i < whole.size(); ++i) {
    if (!same(whole[i], bytewise[i]) || !same(whole[i], cut[i])) fail("split changed an event");
    check_sane(whole[i]);
  }
  return 0;
}
