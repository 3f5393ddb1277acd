// The clipboard's text typed as the terminal's bracketed paste types it:
// the same key words, each carrying the paste marks (pc/keyboard.h).
#pragma once
#include <string_view>
#include <vector>

#include "terminal/input_event.h"

namespace window {

std::vector<term::InputEvent> paste_events(std::string_view utf8);

}  // namespace window
