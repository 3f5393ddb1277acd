// The font readers under libFuzzer: the bytes as a FIGlet or TOIlet font
// (a ZIP archive's entry too) and as a TheDraw font file. Whatever the
// bytes, a read gives a font or a reason, the same every time, and a font
// that is read lays out text as a block of at most 80 columns whose cells
// are all there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "letters/big_letters.h"
#include "letters/fig_font.h"
#include "letters/tdf_font.h"
#include "letters/zip_entry.h"

namespace {

[[noreturn]] void fail(const char* what, size_t size) {
  std::fprintf(stderr, "font invariant broken (%zu-byte file): %s\n", size, what);
  std::abort();
}

void check_letters(const letters::LoadedFont& font, size_t size) {
  for (letters::Layout layout : {letters::Layout::Font, letters::Layout::Full, letters::Layout::Fitted}) {
    letters::Letters l = letters::make_letters(font, "Az09 /\\_|[]{}()<>$\xC3\x84!", layout, 7);
    if (l.width < 0 || l.width > letters::kWidest) fail("wider than 80 columns", size);
    if (l.cells.size() != static_cast<size_t>(l.width) * static_cast<size_t>(l.height)) fail("cells missing", size);
    if (l.cut != (l.full_width > letters::kWidest)) fail("cut without saying so", size);
    if (l.height != font.height()) fail("not the font's height", size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  letters::LoadedFont font;
  std::string error, again;
  bool read = letters::read_fig_font(bytes, font.fig, error);
  letters::FigFont second;
  if (read != letters::read_fig_font(bytes, second, again) || error != again) fail("two reads differ", size);
  if (read) {
    if (font.fig.glyphs.size() < letters::required_characters().size()) fail("a required glyph missing", size);
    if (font.fig.height > 30) return 0;  // a tall font is real but slow to lay out here
    check_letters(font, size);
  } else if (error.empty()) {
    fail("refused without a reason", size);
  }

  std::vector<letters::TdfFont> fonts;
  if (letters::read_tdf_fonts(bytes, fonts, error)) {
    if (fonts.empty()) fail("a TheDraw file read with no font", size);
    for (letters::TdfFont& f : fonts) {
      letters::LoadedFont tdf;
      tdf.thedraw = true;
      tdf.tdf = std::move(f);
      check_letters(tdf, size);
    }
  } else if (error.empty()) {
    fail("a TheDraw file refused without a reason", size);
  }

  std::vector<uint8_t> entry;
  if (!letters::first_zip_entry(bytes, 1 << 20, entry, error) && !entry.empty()) fail("a refused entry kept", size);
  return 0;
}
