// Input that comes while the "terminal too small" notice stands in for the
// canvas: the user can't see what it would change, so it is dropped.
#pragma once
#include <cstdint>

#include "terminal/hand_over.h"
#include "terminal/input_event.h"

namespace term {

// Dropped input rings once for each burst: input without a pause this long.
constexpr int64_t kBurstGapMs = 100;

// Hands over only a button going up (the pointer stays where it was), so a
// drag under way ends where the user last saw it. Taken for that, Ignored
// for everything else.
HandOver hand_over_unseen(const InputEvent& event);

// Whether dropping this event is worth a bell: a key typed or the first key
// of a paste, a left or right press. Moves, the wheel, the middle button and
// the rest of a paste are dropped silently.
bool drop_rings(const InputEvent& event);

}  // namespace term
