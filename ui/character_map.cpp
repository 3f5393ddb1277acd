#include "ui/character_map.h"

#include "ui/ui_state.h"

#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "console/keys.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "ui/window_frame.h"
#include "ui/windows.h"

namespace {

// Eight rows of 32 glyphs, one to a cell, in code order; the code line
// below the grid tells apart the glyphs that look alike (0, 32, 255).
constexpr int kLeft = 22, kTop = 6, kRight = 57, kBottom = 18;
constexpr int kGridLeft = kLeft + 2, kGridTop = kTop + 2;
constexpr int kPerRow = 32, kGridRows = 8;
constexpr int kGridRight = kGridLeft + kPerRow - 1, kGridBottom = kGridTop + kGridRows - 1;
constexpr int kCodeRow = kGridBottom + 2;
constexpr int kWindowAttr = 31;
constexpr int kHighlightAttr = 0x70;

void draw_glyph(int code, int attr) {
  put_cell(kGridLeft + code % kPerRow, kGridTop + code / kPerRow, code, attr);
}

// The text window is the inside of the frame.
void show_code(int code) {
  char line[40];
  std::snprintf(line, sizeof line, "Character %3d   hex %02X", code, code);
  go_to(kGridLeft - kLeft, kCodeRow - kTop);
  write_text(line);
}

void highlight(int& code, int next) {
  mouse_hide();
  draw_glyph(code, kWindowAttr);
  code = next;
  draw_glyph(code, kHighlightAttr);
  show_code(code);
  mouse_show();
}

// Where a key moves the highlight: arrows step as text editing's do (a
// step past a row's end carries into the next row, up and down wrap in the
// column), Home and End go to the row's ends, PgUp and PgDn to the
// column's.
int moved(int code, int scan) {
  int col = code % kPerRow, row = code / kPerRow;
  switch (scan) {
    case kScanLeft:
      return (code + 255) % 256;
    case kScanRight:
      return (code + 1) % 256;
    case kScanUp:
      return (row + kGridRows - 1) % kGridRows * kPerRow + col;
    case kScanDown:
      return (row + 1) % kGridRows * kPerRow + col;
    case kScanHome:
      return row * kPerRow;
    case kScanEnd:
      return row * kPerRow + kPerRow - 1;
    case kScanPgUp:
      return col;
    case kScanPgDn:
      return (kGridRows - 1) * kPerRow + col;
    default:
      return code;
  }
}

// Whole key words, as the help window reads them, so that the second code
// of a key an earlier window read as characters stays waiting. A pasted
// key is text and does nothing here.
int wait_for_choice(int& code) {
  for (;;) {
    if (mouse_pressed_since(Button::Either)) {
      int col = kGridLeft, row = kGridTop;
      mouse_cell(col, row);
      if (col >= kGridLeft && col <= kGridRight && row >= kGridTop && row <= kGridBottom) {
        return (row - kGridTop) * kPerRow + (col - kGridLeft);
      }
      continue;
    }
    if (!key_waiting()) {
      pc::idle();
      continue;
    }
    bool pasted = paste_state() != 0;
    uint16_t key = read_key();
    if (pasted) continue;
    int ch = key & 0xFF, scan = key >> 8;
    if (ch == kCharEsc || key == (kScanF4 << 8)) return -1;
    if (ch == kCharEnter) return code;
    if (ch == 0) {
      int next = moved(code, scan);
      if (next != code) highlight(code, next);
    }
  }
}

}  // namespace

int choose_character() {
  WindowFrame frame;
  open_frame(frame);
  open_window(kLeft, kTop, kRight, kBottom, kWindowAttr, "Character Map");
  for (int code = 0; code < 256; ++code) draw_glyph(code, kWindowAttr);
  int code = ui_state.last_chosen_glyph;
  draw_glyph(code, kHighlightAttr);
  show_code(code);
  // Held to the grid, the pointer can't miss a glyph.
  mouse_confine(kGridLeft, kGridTop, kGridRight, kGridBottom);
  mouse_show();
  int chosen = wait_for_choice(code);
  if (chosen >= 0) ui_state.last_chosen_glyph = chosen;
  put_back_frame(frame);
  const pc::ScreenRect& all = pc::kWholeScreen;
  mouse_confine(all.left, all.top, all.right, all.bottom);
  set_screen_window();
  set_text_attribute(7);
  mouse_show();
  return chosen;
}

