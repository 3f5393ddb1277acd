// The file this editor last loaded or saved, as the system knew it then
// (device, inode, size, modification time), so that a save can tell when
// someone else has written it meanwhile.
#pragma once

// Notes the file behind path (the WAD of a FILE:LUMP name) as it is now.
void remember_file(const char* path);
// 1 when path names the remembered file and that file is no longer as it
// was remembered; 0 otherwise (another file, or one never read or written).
int changed_on_disk(const char* path);
void forget_file();
