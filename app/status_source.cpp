/*
 * Fills the status row's state from the editor's globals, writing through the reference it is
 * given and changing none of those globals here. Text editing and the mouse modes part ways: the
 * first reports its own cursor and the colours under it, the second the mouse cell and the paint
 * colours.
 */
#include "app/status_source.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/start_up.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "screen/colours.h"
#include "screen/document_baseline.h"
#include "screen/document_cover.h"
#include "screen/screen_image.h"
#include "ui/file_names.h"

void gather_status(pc::StatusState& state) {
  const ModesState& m = modes_state;
  const char* mode = m.text_editing ? "TEXT" : mouse_mode(m.mode).name;
  std::snprintf(state.mode, sizeof state.mode, "%s", mode);
  state.attribute = static_cast<uint8_t>(paint_attribute());
  state.brush = static_cast<uint8_t>(m.brush_character);
  state.glyph_set = m.glyph_sets.current + 1;
  for (int g = 0; g < pc::kStatusGlyphs; ++g) state.glyphs[g] = static_cast<uint8_t>(set_glyph(m.glyph_sets, g));
  // Text editing has no setting glyph, and a mode may have none either; both give 0.
  const auto setting = m.text_editing ? nullptr : mouse_mode(m.mode).setting_glyph;
  state.mode_glyph = setting ? setting() : 0;
  state.brush_size = m.brush_size;
  state.brush_sized = !m.text_editing && mouse_mode(m.mode).brush_sized;
  state.mirror_glyph = mirror_glyph(m.mirror);
  std::snprintf(state.mirror, sizeof state.mirror, "%s", mirror_name(m.mirror));
  if (m.text_editing) {
    state.col = m.text_col;
    state.row = m.text_row;
    ScreenImage document;
    copy_document(document);
    // Row and column count from 1, and a cell is two bytes, character then attribute: row 2,
    // column 3 gives (kColumns + 2) * 2.
    int at = ((state.row - 1) * pc::kColumns + state.col - 1) * 2;
    state.place_attribute = static_cast<uint8_t>(typing_attribute(document[at + 1]) & 0x7F);
  } else {
    mouse_cell(state.col, state.row);
    state.place_attribute = static_cast<uint8_t>(paint_attribute() & 0x7F);
  }
  std::string name = shown_name(file_name.name());
  // A name too long for the field keeps its end, the last sizeof state.name - 1 bytes.
  std::snprintf(state.name, sizeof state.name, "%s", name.size() < sizeof state.name ? name.c_str() : name.c_str() + name.size() - (sizeof state.name - 1));
  state.changed = document_changed();
}
