// The file this editor last loaded or saved, as the system knew it then
// (device, inode, size, modification time), so that a save can tell when
// someone else has written it meanwhile.
#pragma once
#include <sys/types.h>

#include <climits>
#include <ctime>

// Notes the file behind path (the WAD of a FILE:LUMP name) as it is now.
void remember_file(const char* path);
// 1 when path names the remembered file and that file is no longer as it
// was remembered; 0 otherwise (another file, or one never read or written).
int changed_on_disk(const char* path);
void forget_file();

// The record as one value, for the undo of a load to put back the file the
// document was before it.
struct RememberedFile {
  bool known;
  char path[PATH_MAX];
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
};
void recall_remembered_file(RememberedFile& out);
// The file behind a name as it is now, in the same form (known false when
// there is none), to tell later whether it changed meanwhile.
void file_on_disk(const char* path, RememberedFile& out);
void put_back_remembered_file(const RememberedFile& in);
bool same_remembered_file(const RememberedFile& a, const RememberedFile& b);
