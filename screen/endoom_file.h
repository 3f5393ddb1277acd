// The ENDOOM file: a bare 4000-byte image of the screen.
#pragma once

// 1 when the file was read and put on the screen, 0 otherwise (screen unchanged).
int load_image(const char* path);
// 1 when the screen was written, 0 otherwise. A failed save leaves the old
// file as it was.
int save_image(const char* path);
