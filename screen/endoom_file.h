// The ENDOOM file: a bare 4000-byte image of the screen, or the text-screen
// lump of a WAD.
#pragma once

// 1 when the file was read and put on the screen, 0 otherwise (screen unchanged).
int load_image(const char* path);
// 1 when the last load_image failed only because the file is a sound WAD
// that holds no text-screen lump (maps, sounds, or no lumps at all): start-up
// then opens it on a blank screen, and a save gives it an ENDOOM lump.
int load_found_no_screen();
// 1 when the screen was written, 0 otherwise. A failed save leaves the old
// file as it was.
int save_image(const char* path);
