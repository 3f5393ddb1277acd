// endoom convert: a PNG, JPEG or GIF made into a screen.
#pragma once
#include "tools/endoom_commands.h"

namespace endoom {

void convert(const Command& command);

}  // namespace endoom
