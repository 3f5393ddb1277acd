// A request the X server refuses leaves the connection sound, and the run
// goes on. Xlib's own answer would print and exit with status 1, the
// document unsaved. SDL sends its wake-up to the window on a connection of
// its own, so the server may take the window's closing first and refuse it;
// that refusal is read when SDL closes its connections at the end.
#pragma once

namespace window {

// Before SDL's X driver starts, which keeps the handler it finds and puts it
// back at its end. Loads the X library when the driver would. Call it in the
// main flow.
void pass_over_refused_x_requests();

}  // namespace window
