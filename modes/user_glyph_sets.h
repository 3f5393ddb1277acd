// The user's own glyph sets, read once at start-up from the sets file.
#pragma once

// Reads the file when there is one: its sets replace the built-in ones. A
// file that can't be read or is refused is said on standard error, with
// why, and the built-in sets stay.
void take_user_glyph_sets();
