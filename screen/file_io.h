// Reading regular files, and the safe save every written file goes through.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "wad/wad_directory.h"

// Only regular files are read: a FIFO, socket, device or directory is
// refused at once, never waited on.

// Opens the file for reading (following links) and gives its size; -1 when
// it can't be opened or is not a regular file.
int open_regular_file(const char* path, long long& size);

// All the bytes at the offset, a write cut short by a signal or a full pipe
// taken up again; false on an error (errno says which).
bool write_all_at(int fd, const uint8_t* data, size_t size, uint64_t at);

// Every write below holds the file's write lock (screen/file_lock.h) from
// before it starts until it is done, and fails with errno saying why: the
// system's reason, kFileBusy when another program held the lock past the
// wait, kFileReplaced when the file read is no longer the one the name
// stands for.

// Writes the file so that a failure leaves the old one as it was (a new
// file beside it, fsynced, renamed over it, and the folder fsynced): a
// read-only file or directory fails, the old file's permissions stay, a
// symbolic link is written through to the file it names, except one that
// the system itself would not follow (someone else's link in a sticky
// folder that anyone may write to).
bool write_file_safely(const char* path, const uint8_t* data, size_t size);

// A file written where none was, through the same safe write: never over
// an existing name (a dangling link included), which fails with EEXIST,
// even one that appears while it is written. mode is the new file's, less
// the umask; created is false when not even the temporary file could be
// made in the folder.
bool write_new_file(const char* path, const uint8_t* data, size_t size, mode_t mode, bool& created);

// A stretch of a file being saved: new bytes, or (data null) `size` bytes
// of the source file from offset `from`, as a WAD's rebuild gives them.
using SavePart = wad::Piece;
// Told how many bytes of how many are written, as the save goes on.
using SaveProgress = void (*)(uint64_t done, uint64_t total);

// The safe save of a file made of these parts in order, the source's bytes
// streamed through a small buffer so that a file of any size costs a few
// MB; a source that ends early fails the save. The source's holes are
// skipped, never read, and the new file stays sparse there and wherever
// the source's bytes are zero. progress may be null.
bool write_file_safely(const char* path, int source, const SavePart* parts, size_t count, SaveProgress progress);

// Writes the bytes over the file's own at offset, with fsync, where the
// file is the one open as source and still source_size bytes long: nothing
// else of it is written or read. The safe save's rules say whether it may
// be written (read-only file or directory, links).
bool write_in_place(const char* path, int source, uint64_t source_size, uint64_t offset, const uint8_t* data,
                    size_t size);
