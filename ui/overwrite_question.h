// Asked before a save writes over a file that someone else changed since
// this editor read or last wrote it, or over one that happens to have the
// name the editor made up.
#pragma once

enum class OverwriteReason { ChangedOnDisk, Exists };

// 1 on "y", 0 on "n"; the screen is put back either way.
int confirm_overwrite(const char* name, OverwriteReason why = OverwriteReason::ChangedOnDisk);
