#include "modes/drag_cover.h"

#include "screen/document_cover.h"

DragCover::DragCover() {
  copy_document(before_);
  cover_document(before_);
}

// Also on the way out of a run that ends inside the drag.
DragCover::~DragCover() { uncover_document(before_); }
