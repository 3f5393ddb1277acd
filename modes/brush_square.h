// The brush's square: the brush size's cells (or dots) around a place, the
// extra row and column of an even size toward the bottom right. Drawing
// mode and half-block mode paint it at every point of a stroke.
#pragma once

#include "modes/modes_state.h"
#include "modes/rubber_band.h"

template <typename Visit>
void for_each_in_brush(const Corner& at, Visit&& visit) {
  const int size = modes_state.brush_size;
  const int from = -((size - 1) / 2), to = size / 2;
  for (int r = from; r <= to; ++r)
    for (int c = from; c <= to; ++c) visit(Corner{at.col + c, at.row + r});
}
