// Typing on the screen document.
#pragma once
#include <cstdint>

// Runs until Ctrl-B (Box), Ctrl-D (Drawing), Alt-N, Alt-R, Alt-F or Alt-B
// (Line, Frame, Fill, Block) or a confirmed quit (Box, with quit_requested
// set).
int16_t text_mode(char* name);
