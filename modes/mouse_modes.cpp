/*
 * Gathers the mode records into one table indexed by EditMode's numeric value, so a new mode needs
 * its entry at the matching position.
 */
#include "modes/mouse_mode.h"

#include "modes/block_mode.h"
#include "modes/box_mode.h"
#include "modes/drawing_mode.h"
#include "modes/fill_mode.h"
#include "modes/frame_mode.h"
#include "modes/half_block_mode.h"
#include "modes/line_mode.h"

namespace {

// In the order of EditMode's values.
const MouseMode* const kModes[] = {&kBoxMode, &kDrawingMode, &kLineMode, &kFrameMode, &kFillMode, &kBlockMode,
                                   &kHalfBlockMode};

}  // namespace

// The index is not range-checked: mode must be one of the enum's named values.
const MouseMode& mouse_mode(EditMode mode) { return *kModes[static_cast<int>(mode)]; }

int mouse_mode_count() { return static_cast<int>(sizeof kModes / sizeof kModes[0]); }
