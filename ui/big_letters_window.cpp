/*
 * Runs a window in which a typed line is turned into big letters and previewed at each change.
 * ask_big_letters draws, waits for a key and applies it; an edit or a font step makes the letters
 * anew, so Enter hands over what has already been made. The font list, the chosen font and the
 * text live in ui_state, and the next opening goes on from them. The list must be known to hold a
 * font, and the chosen index to be within it, before a Window is used.
 */
#include "ui/big_letters_window.h"

#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "ui/ui_state.h"
#include "ui/window_frame.h"
#include "ui/windows.h"
#include "vga/cp437_text.h"

namespace {

constexpr int kLeft = 2, kTop = 2, kRight = 77, kBottom = 22;
constexpr int kInsideLeft = kLeft + 1, kInsideRight = kRight - 1;
// The preview covers rows 7 to 21 and columns 3 to 76: 15 rows of 74 cells.
constexpr int kPreviewTop = kTop + 5, kPreviewBottom = kBottom - 1;
constexpr int kWindowAttr = 31, kFieldAttr = 7;
constexpr size_t kLongest = 40;

// Read once a run, at the first Alt-T: finding them reads every font file.
const std::vector<letters::FontInfo>& fonts() {
  // A flag rather than an empty list tells whether the search was done, so a run without fonts
  // does not search again.
  if (!ui_state.fonts_read) {
    ui_state.fonts = letters::usable_fonts(letters::font_folders(), letters::user_font_folder());
    ui_state.fonts_read = true;
    // The font endoom text uses when none is named, if it is there.
    for (size_t i = 0; i < ui_state.fonts.size(); ++i) {
      if (ui_state.fonts[i].name == "standard") ui_state.big_letters_font = static_cast<int>(i);
    }
  }
  return ui_state.fonts;
}

void write_at(int col, int row, const std::string& cp437, int attr) {
  for (size_t i = 0; i < cp437.size() && col + static_cast<int>(i) <= kInsideRight; ++i)
    put_cell(col + static_cast<int>(i), row, static_cast<uint8_t>(cp437[i]), attr);
}

void clear_row(int row, int attr) { fill_rect(kInsideLeft, row, kInsideRight, row, ' ', attr); }

// The font follows from the chosen index, and the letters from font, text and attribute: after a
// change of font call load and then make, after a change of text make alone.
struct Window {
  uint8_t attribute;
  std::string typed;  // in the PC's character set
  letters::LoadedFont font;
  std::string font_error;
  letters::Letters shown;

  const letters::FontInfo& info() const { return fonts()[static_cast<size_t>(ui_state.big_letters_font)]; }

  void load() {
    font_error.clear();
    // After a failed load the font is emptied. make goes by font_error, which therefore has to be
    // cleared before each try.
    if (!letters::load_font_file(info().file, info().index, font, font_error)) font = {};
  }

  void make() {
    // The text is held one byte to a character, as the keys give it, and becomes UTF-8 just for
    // this call.
    shown = font_error.empty() ? letters::make_letters(font, vga::cp437_to_utf8(typed), letters::Layout::Font, attribute)
                               : letters::Letters{};
  }

  void draw() {
    mouse_hide();
    clear_row(kTop + 1, kWindowAttr);
    std::string line = "Font: " + info().name + " (" + std::to_string(ui_state.big_letters_font + 1) + " of " +
                       std::to_string(fonts().size()) + ", " + std::to_string(info().height) +
                       " rows)   PgUp/PgDn: another font";
    write_at(kInsideLeft + 1, kTop + 1, line, kWindowAttr);
    write_at(kInsideLeft + 1, kTop + 2, "Text:", kWindowAttr);
    // The field is 41 cells wide, columns 10 to 50: the 40 characters and one cell after the last.
    fill_rect(kInsideLeft + 7, kTop + 2, kInsideLeft + 7 + static_cast<int>(kLongest), kTop + 2, ' ', kFieldAttr);
    write_at(kInsideLeft + 7, kTop + 2, typed, kFieldAttr);
    clear_row(kTop + 3, kWindowAttr);
    // A font error goes before the notice of a cut, and either takes the place of the key help.
    std::string note = !font_error.empty() ? font_error
                       : shown.cut         ? "Wider than 80 columns: cut at column 80."
                                           : "Enter: the letters float in block mode to be stamped.  Esc: none.";
    write_at(kInsideLeft + 1, kTop + 3, vga::utf8_to_cp437(note), kWindowAttr);
    // The whole preview is blanked first, or narrower or lower letters would leave parts of the
    // former ones standing.
    fill_rect(kInsideLeft, kPreviewTop, kInsideRight, kPreviewBottom, ' ', 0);
    // Clipping here affects the preview alone; shown keeps its full size for the caller.
    for (int r = 0; r < shown.height && kPreviewTop + r <= kPreviewBottom; ++r) {
      for (int c = 0; c < shown.width && kInsideLeft + c <= kInsideRight; ++c) {
        const letters::LetterCell& cell = shown.at(c, r);
        put_cell(kInsideLeft + c, kPreviewTop + r, cell.glyph, cell.attribute);
      }
    }
    go_to(8 + static_cast<int>(typed.size()), 2);
    mouse_show();
  }

  void step_font(int by) {
    int count = static_cast<int>(fonts().size());
    // Adding count keeps the remainder from going negative: with 5 fonts, a step of -1 from 0
    // gives (0 - 1 + 5) % 5 = 4, the last one.
    ui_state.big_letters_font = (ui_state.big_letters_font + by + count) % count;
    load();
    make();
  }
};

uint16_t next_key() {
  while (!key_waiting()) {
    // Presses reach nothing here.
    mouse_pressed_since(Button::Either);
    pc::idle();
  }
  return read_key();
}

// Where fonts are looked for, until a key or a press.
void no_fonts() {
  std::string where;
  for (const std::string& folder : letters::font_folders()) where += (where.empty() ? "" : ", ") + folder;
  std::string message = "No fonts found. They are looked for in " + where + ".";
  char text[200];
  // A message of more than 199 characters, as a long list of folders can make it, is cut to fit
  // the buffer.
  std::snprintf(text, sizeof text, "%s", vga::utf8_to_cp437(message).c_str());
  show_error(text);
}

}  // namespace

bool ask_big_letters(uint8_t attribute, letters::Letters& out) {
  if (fonts().empty()) {
    no_fonts();
    return false;
  }
  // info() indexes the list unchecked, so a remembered index outside it goes back to the first
  // font.
  if (ui_state.big_letters_font < 0 || ui_state.big_letters_font >= static_cast<int>(fonts().size()))
    ui_state.big_letters_font = 0;
  WindowFrame frame;
  open_frame(frame);
  open_window(kLeft, kTop, kRight, kBottom, kWindowAttr, "Big Letters");
  set_screen_window();
  Window w{attribute, ui_state.big_letters_text, {}, {}, {}};
  w.load();
  w.make();
  set_cursor_shape(CursorShape::Normal);
  bool made = false;
  for (;;) {
    w.draw();
    const bool pasted = paste_state() != 0;
    const uint16_t key = next_key();
    // The low byte is the character and the high byte the scan code. PgUp and PgDn are recognised
    // by a character of 0, so the scan code is compared just then.
    const int ch = key & 0xFF, scan = key >> 8;
    if (ch == 0 && scan == kScanPgUp) {
      w.step_font(-1);
    } else if (ch == 0 && scan == kScanPgDn) {
      w.step_font(1);
    } else if (pasted && ch < 32) {
      // A paste is typed; its line breaks and other controls are dropped.
    } else if (ch == 27) {
      break;
    } else if (ch == 13) {
      // With a font error or no letters, Enter does nothing and the window stays open.
      made = w.font_error.empty() && w.shown.width > 0;
      if (made) break;
    } else if (ch == 8) {
      if (!w.typed.empty()) w.typed.pop_back();
      w.make();
    } else if (ch >= 32 && w.typed.size() < kLongest) {
      // Codes from 32 to 255 are taken; once 40 characters are in, further ones are ignored.
      w.typed += static_cast<char>(ch);
      w.make();
    }
  }
  set_cursor_shape(CursorShape::None);
  // The text is kept after Esc as well as after Enter.
  ui_state.big_letters_text = w.typed;
  close_frame(frame);
  // Without letters to give, out stays as the caller had it.
  if (made) out = w.shown;
  return made;
}
