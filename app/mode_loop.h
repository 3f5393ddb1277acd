// The outer loop: box and drawing mode and the commands every mode shares.
#pragma once

#include "modes/commands.h"

void mode_loop(FileName& name);
