// What the editing modes keep for the run beyond the design's own globals:
// the brush, the frame style, the lifted block, the glyph sets. One struct with one reset,
// which the editor's reset list calls.
#pragma once
#include <cstdint>

#include "modes/glyph_sets.h"
#include "modes/mouse_mode.h"
#include "modes/rubber_band.h"
#include "pc/video.h"
#include "screen/screen_image.h"
#include "ui/window_frame.h"

enum class FrameStyle { Single, Double, Brush };
// How a stamp writes the lifted block: every cell; all but its blanks, so
// the picture shows through them; or only where the document is blank, so
// the block goes behind what is drawn.
enum class StampStyle { Opaque, Transparent, Under };
// Mirror drawing: what the mouse modes write is written again at its image
// across the screen's middle column, its middle row, or both.
enum class Mirror : uint8_t { Off, LeftRight, TopBottom, Both };

// The block lifted in block mode, row by row, and the copy of it that
// floats under the pointer.
struct LiftedBlock {
  Cell cells[pc::kCells];
  // 0 while nothing has been lifted.
  int width = 0, height = 0;
  // Where it came from.
  pc::ScreenRect source{};
  bool floating = false;
  // The float as drawn now: the frame holds the document under it.
  bool shown = false;
  Corner shown_at{};
  WindowFrame cover;
};

struct ModesState {
  // The character that boxes, strokes, lines, frames and fills paint: the
  // blank, the design's own behaviour, until the character map or a
  // pick-up chooses another; no part of any file.
  int brush_character = ' ';
  // Single lines at start-up, then whatever Alt-R last stepped to.
  FrameStyle frame_style = FrameStyle::Single;
  LiftedBlock block;
  // The rectangle block mode selected last, for the run: Alt-I converts a
  // picture to its size. Empty (right < left) before the first.
  pc::ScreenRect last_selection{1, 1, 0, 0};
  // T in block mode steps it; it lasts for the run.
  StampStyle stamp_style = StampStyle::Opaque;
  // The side of the square drawing mode paints, 1 to 5 cells (in
  // half-block mode, dots).
  int brush_size = 1;
  // Which dot of a cell half-block mode paints where the pointer gives
  // only the cell: Tab changes it.
  bool lower_dots = false;
  // Alt-M steps it; it lasts for the run.
  Mirror mirror = Mirror::Off;
  // Alt-1 ... Alt-0, Alt-minus and Alt-equals.
  GlyphSets glyph_sets = built_in_glyph_sets();
  // Where the editor is, as the status row shows it: text editing and its
  // cell, or the mouse mode.
  bool text_editing = true;
  int text_col = 1, text_row = 1;
  EditMode mode = EditMode::Box;

  void reset();
};

extern ModesState modes_state;
