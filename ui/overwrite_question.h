// Asked before a save writes over a file that someone else changed since
// this editor read or last wrote it.
#pragma once

// 1 on "y", 0 on "n"; the screen is put back either way.
int confirm_overwrite(const char* name);
