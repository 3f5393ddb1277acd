/*
 * Draws outlines between two corners, in single lines, double lines or the brush. frame_drag gives
 * drag the drawing function and a key handler; the style they share is modes_state.frame_style,
 * read afresh at each drawing, so a step of the style shows the next time the outline is drawn.
 */
#include "modes/frame_mode.h"

#include <cstdint>

#include "console/keys.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "modes/rubber_band.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

struct Lines {
  uint8_t top_left, top_right, bottom_left, bottom_right, across, down;
};
// The values follow the order of the fields in Lines, so reordering those would swap glyphs
// without an error.
constexpr Lines kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};  // ┌┐└┘─│
constexpr Lines kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};  // ╔╗╚╝═║

// A row or a column of one character; a single cell takes the top-left
// corner, a single row the line across, a single column the line down.
void draw_outline(const Corner& a, const Corner& b) {
  // The corners may come in either order; from here on left <= right and top <= bottom.
  const auto [left, top, right, bottom] = spanned(a, b);
  int attr = paint_attribute();
  MirrorPen pen;
  if (modes_state.frame_style == FrameStyle::Brush) {
    // One character serves every side, so thin shapes need no cases of their own; corners are
    // simply written twice alike.
    for (int col = left; col <= right; ++col) {
      pen.put(col, top, modes_state.brush_character, attr);
      pen.put(col, bottom, modes_state.brush_character, attr);
    }
    for (int row = top; row <= bottom; ++row) {
      pen.put(left, row, modes_state.brush_character, attr);
      pen.put(right, row, modes_state.brush_character, attr);
    }
    return;
  }
  const Lines& lines = modes_state.frame_style == FrameStyle::Double ? kDouble : kSingle;
  // Must come first, since a single cell also meets both of the next two tests.
  if (left == right && top == bottom) {
    pen.put(left, top, lines.top_left, attr);
  } else if (top == bottom) {
    for (int col = left; col <= right; ++col) pen.put(col, top, lines.across, attr);
  } else if (left == right) {
    for (int row = top; row <= bottom; ++row) pen.put(left, row, lines.down, attr);
  } else {
    // The sides stop short of the corners: from column 3 to 6 only 4 and 5 get the line. A 2 by 2
    // frame is corners alone.
    for (int col = left + 1; col < right; ++col) {
      pen.put(col, top, lines.across, attr);
      pen.put(col, bottom, lines.across, attr);
    }
    for (int row = top + 1; row < bottom; ++row) {
      pen.put(left, row, lines.down, attr);
      pen.put(right, row, lines.down, attr);
    }
    pen.put(left, top, lines.top_left, attr);
    pen.put(right, top, lines.top_right, attr);
    pen.put(left, bottom, lines.bottom_left, attr);
    pen.put(right, bottom, lines.bottom_right, attr);
  }
}

// Alt-R during the drag shows the next style on the frame at once.
bool restyle(uint16_t key) {
  // An extended key has its scan code in the high byte and 0 below. Other keys leave the style
  // untouched.
  if (key != kScanAltR << 8) return false;
  step_frame_style();
  return true;
}

}  // namespace

void step_frame_style() {
  modes_state.frame_style = modes_state.frame_style == FrameStyle::Single   ? FrameStyle::Double
                : modes_state.frame_style == FrameStyle::Double ? FrameStyle::Brush
                                                    : FrameStyle::Single;
}

void frame_drag() {
  Corner end;
  // Whole key words are asked for because restyle compares a scan code, which a character alone
  // lacks.
  drag({.draw = draw_outline, .keys = DragKeys::KeyWords, .restyle = restyle}, pointer_corner(), end);
}


namespace {

// ┌ or ╔, or the brush itself.
uint8_t style_glyph() {
  switch (modes_state.frame_style) {
    case FrameStyle::Single:
      return kSingle.top_left;
    case FrameStyle::Double:
      return kDouble.top_left;
    case FrameStyle::Brush:
      break;
  }
  return static_cast<uint8_t>(modes_state.brush_character);
}

}  // namespace

const MouseMode kFrameMode{
    .mode = EditMode::Frame, .name = "FRAME", .press = frame_drag, .setting_glyph = style_glyph};
