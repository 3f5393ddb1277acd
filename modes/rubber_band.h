// The rubber band: from a press to its release a shape follows the pointer,
// the document under the last one put back before each redraw. Boxes read
// their keys as characters; lines and frames share the drag below, which
// reads whole key words.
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

// The document cells of the rectangle two corners span.
void save_under(const Corner& a, const Corner& b, uint8_t* under);
void put_back(const Corner& a, const Corner& b, const uint8_t* under);

// A key typed during a drag, read whole; -1 while none waits. A pasted key
// is read and comes back as 0, the key word that gives no command.
int read_drag_key();

struct RubberBand {
  // Writes the shape from the press's cell to the pointer's, inside the
  // rectangle the two span; called with the pointer hidden.
  void (*draw)(const Corner& start, const Corner& end);
  // A key of the shape's own that changes how it is drawn (true: redraw);
  // may be null.
  bool (*restyle)(uint16_t key);
};

// One drag. Esc puts back what the shape covered and ends it; Ctrl-C steps
// the background and redraws; the shape's own keys restyle it; every other
// key, and every pasted one, is dropped.
void rubber_band_drag(const RubberBand& band);
