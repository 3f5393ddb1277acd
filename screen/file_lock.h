// The write lock: every save over a file and every write into one holds an
// advisory flock() on that file from before it reads what it keeps until the
// new file has the name, so that two programs (the editor, endoom) never
// write one file at once. flock, not a POSIX record lock: it belongs to the
// open file, so closing another descriptor of the same file (a read, a
// write in place) never drops it; it is taken through a descriptor open
// only for reading; and it covers the whole file, as the write does.
#pragma once
#include <sys/types.h>

#include <cerrno>

// Why a write did not happen, beside the system's own reasons: another
// program held the file's lock past the wait, or while this one waited the
// name came to stand for another file (the old one replaced or removed).
constexpr int kFileBusy = EWOULDBLOCK;
constexpr int kFileReplaced = ESTALE;
// How long a writer waits for another's lock.
constexpr int kLockPatienceMs = 1000;

class WriteLock {
 public:
  WriteLock() = default;
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  ~WriteLock() { release(); }

  // Locks the file that path names now (links followed): through fd when it
  // is open on that file already, else through one opened here. No file
  // there, nothing to lock. 0 when the lock is held (or this program holds
  // it already, further up), else kFileBusy, kFileReplaced or errno.
  int take(const char* path, int fd = -1);
  void release();

 private:
  int fd_ = -1;  // the descriptor the lock is held through; -1: none here
};
