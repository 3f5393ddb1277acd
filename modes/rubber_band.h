// The rubber band: from a press to its release a shape follows the pointer,
// the document under the last one put back before each redraw. One drag
// serves the box, the line, the frame and block mode's selection; each
// says how it reads keys meanwhile.
#pragma once
#include <cstdint>

#include "pc/video.h"

struct Corner {
  int col, row;
  bool operator==(const Corner&) const = default;
};

// Before anything is drawn the previous corner is this, which no pointer
// position equals; the rectangle it spans is refused, so nothing is put back.
constexpr Corner kNoCorner{-1, -1};

// The rectangle two corners span, in either order.
pc::ScreenRect spanned(const Corner& a, const Corner& b);

// How a drag reads the keys typed while the button is held. Every pasted
// key, and every key no policy names, is read and dropped.
enum class DragKeys {
  // One character a pass, as a box reads them: Ctrl-C steps the background
  // and fills the shape again from the start to the current corner, over
  // what is drawn; Esc gives up.
  Characters,
  // Whole key words: Ctrl-C steps the background and redraws the shape;
  // the shape's own keys restyle it; Esc gives up.
  KeyWords,
  // Whole key words, of which only Esc counts: it gives up.
  EscOnly,
};

struct DragShape {
  // Writes the shape from the press's cell to the pointer's, inside the
  // rectangle the two span; called with the pointer hidden.
  void (*draw)(const Corner& start, const Corner& end);
  DragKeys keys;
  // A key of the shape's own that changes how it is drawn (true: redraw).
  bool (*restyle)(uint16_t key) = nullptr;
  // At the release the last shape stays, part of the document; a shape
  // that only shows a choice (a selection) is taken away.
  bool stays = true;
};

// One drag from the press at start. Given up with Esc, the cells the shape
// covered are put back. True when it ended at the release with a shape
// drawn, whose far corner it gives.
bool drag(const DragShape& shape, const Corner& start, Corner& end);
// The pointer's cell, where a drag starts.
Corner pointer_corner();
