// The real host: the process's own terminal, through termios and xterm
// control sequences.
#pragma once
#include "pc/host.h"

namespace term {

// Returns the host bound to standard input and output. Nothing is changed
// on the terminal until the first draw.
pc::Host& terminal_host();

}  // namespace term
