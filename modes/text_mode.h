// Typing on the screen document.
#pragma once

#include "modes/mouse_mode.h"
#include "screen/file_name.h"

// Runs until Ctrl-B (Box), Ctrl-D (Drawing), Alt-N, Alt-R, Alt-F or Alt-B
// (Line, Frame, Fill, Block) or a confirmed quit (Box, with quit_requested
// set).
EditMode text_mode(FileName& name);
