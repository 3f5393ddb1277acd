// What the status row shows, gathered from the editor's state before each
// frame.
#pragma once

#include "pc/status_row.h"

void gather_status(pc::StatusState& state);
