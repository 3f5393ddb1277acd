// The art readers under libFuzzer: the first byte picks the file's name
// (ending in .ans, .xb, .bin or nothing), the rest is the file. Whatever
// the bytes, an import gives a screen or a reason, the same every time;
// the two ways with bright backgrounds differ only in bit 7 where a note
// counts them; and a later first row shows the same picture one row up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/art_import.h"

namespace {

[[noreturn]] void fail(const char* what, size_t size) {
  std::fprintf(stderr, "art invariant broken (%zu-byte file): %s\n", size, what);
  std::abort();
}

constexpr const char* kNames[] = {"art.ans", "art.xb", "art.bin", "art"};

bool same(const art::Imported& a, const art::Imported& b) {
  return a.error == b.error && a.screen == b.screen && a.notes == b.notes;
}

bool blank(const art::Screen& s, int cell) { return s[cell * 2] == ' ' && s[cell * 2 + 1] == 7; }

// The number in "N cells had bright backgrounds, ..." or 0.
long bright_count(const art::Imported& i) {
  for (const std::string& note : i.notes) {
    if (note.find("bright background") != std::string::npos) return std::atol(note.c_str());
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* name = kNames[data[0] % 4];
  ++data;
  --size;
  art::ImportOptions dark{1, art::BrightBackgrounds::Dark}, blink{1, art::BrightBackgrounds::Blink};
  art::Imported first = art::import_art(data, size, name, dark);
  if (!same(first, art::import_art(data, size, name, dark))) fail("two imports differ", size);
  if (size == 0 && first.error.empty()) fail("an empty file imported", size);

  art::Imported blinking = art::import_art(data, size, name, blink);
  if (first.error != blinking.error) fail("the bright-backgrounds choice changed whether it imports", size);
  if (first.error.empty()) {
    long changed = 0;
    for (int cell = 0; cell < 2000; ++cell) {
      uint8_t a = first.screen[cell * 2 + 1], b = blinking.screen[cell * 2 + 1];
      if (first.screen[cell * 2] != blinking.screen[cell * 2]) fail("characters differ with blink", size);
      if (a == b) continue;
      if (b != (a | 0x80)) fail("blink changed more than bit 7", size);
      ++changed;
    }
    if (changed > bright_count(first) || bright_count(first) != bright_count(blinking)) {
      fail("bit 7 changed in cells no note counts", size);
    }
    if (first.notes.size() != blinking.notes.size()) fail("the notes differ in number", size);
  }

  // From row 2: the same picture, one row up.
  art::Imported lower = art::import_art(data, size, name, {2, art::BrightBackgrounds::Dark});
  bool nothing_on_top = first.error.rfind("none of the picture's cells", 0) == 0;
  if (first.error.empty() && lower.error.empty()) {
    for (int cell = 0; cell < 24 * 80; ++cell) {
      if (lower.screen[cell * 2] != first.screen[(cell + 80) * 2] ||
          lower.screen[cell * 2 + 1] != first.screen[(cell + 80) * 2 + 1]) {
        fail("row 2 on is not the picture one row up", size);
      }
    }
  } else if (nothing_on_top && lower.error.empty()) {
    for (int cell = 0; cell < 24 * 80; ++cell) {
      if (!blank(lower.screen, cell)) fail("a cell below the first 25 rows came up", size);
    }
  } else if (first.error.empty() != lower.error.empty() && !first.error.empty()) {
    fail("the first row refused a picture a later one takes", size);
  }
  return 0;
}
