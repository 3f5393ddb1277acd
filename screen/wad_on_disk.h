// A file on disk as loading, saving and every endoom command take it: opened
// (a regular file only), locked for a write, its WAD directory read, and a
// screen put into the WAD.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/file_io.h"
#include "screen/file_lock.h"
#include "wad/wad_directory.h"

struct OpenedFile {
  std::string path;
  int fd = -1;
  uint64_t size = 0;
  wad::Directory dir;  // once read_wad found a WAD
  // For a write: held from before anything is read until the write is done,
  // so that no other program writes the file meanwhile.
  WriteLock lock;
  OpenedFile() = default;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();
};

// Opens the regular file at path (links followed) and, for a write, takes
// its write lock through that descriptor and sizes it again (it may have
// grown or shrunk while this program waited). 0, or why not: ENOENT,
// ENOTDIR, EINVAL (not a regular file), the system's reason; and once it is
// open (fd set) kFileBusy or kFileReplaced from the lock. Opening again
// closes what was open.
int open_file(const std::string& path, OpenedFile& file, bool for_writing);

// Reads the header and directory into file.dir: empty when the file is a
// sound WAD, otherwise why it is not, in the user's terms. start holds its
// first `got` bytes where they are read already. read_failed is set when the
// file could not be read, which says nothing of what it holds.
std::string read_wad(OpenedFile& file, bool& read_failed, const uint8_t* start = nullptr, size_t got = 0);

// The screen into the WAD open as `wad` as lump `index`, or with index -1 as
// a new lump `name`: a lump that keeps its size is written in place, and
// anything else rewrites the WAD through the safe save, the other lumps
// streamed through (progress may be null). False with errno saying why:
// EFBIG when the WAD would grow past the 2 GiB it can hold, kFileBusy,
// kFileReplaced, or the system's reason; the WAD is then as it was.
bool put_screen(const OpenedFile& wad, int index, const char* name, const uint8_t* screen, size_t size,
                SaveProgress progress);
