// While a box, line or frame drag is under way, the shape that follows the
// pointer covers the document as a window does: the document is the screen
// as it was at the press, so no copy made meanwhile (the hang-up copy, a
// closed window's) holds the rubber band. The release makes the last shape
// part of the document.
#pragma once

#include "screen/screen_image.h"

class DragCover {
 public:
  DragCover();
  ~DragCover();
  DragCover(const DragCover&) = delete;
  DragCover& operator=(const DragCover&) = delete;

 private:
  ScreenImage before_;
};
