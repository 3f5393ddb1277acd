// endoom text and endoom fonts: big letters written into a screen, and the
// fonts they can be made in.
#pragma once

#include "tools/endoom_commands.h"

namespace endoom {

void text_command(const Command& command);
void fonts_command(const Command& command);

}  // namespace endoom
