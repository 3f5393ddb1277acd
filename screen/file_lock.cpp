#include "screen/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// The file this program holds the lock on, so that a write called while
// its caller holds the lock does not wait for itself.
bool held = false;
dev_t held_device;
ino_t held_inode;

long long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for the lock; 0, kFileBusy, or errno.
int wait_for_lock(int fd) {
  long long give_up = now_ms() + kLockPatienceMs;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    // A file system without locks still takes the safe write.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return 0;
    if (errno != EWOULDBLOCK) return errno;
    if (now_ms() >= give_up) return kFileBusy;
    timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

int WriteLock::take(const char* path, int fd) {
  release();
  int own;
  if (fd >= 0) {
    own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  } else {
    struct stat named;
    if (stat(path, &named) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(named.st_mode)) return 0;  // never opened: the write refuses it
    own = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A file that may be written but not read is locked all the same.
    if (own < 0 && errno == EACCES) own = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  if (own < 0) return errno;
  struct stat st;
  if (fstat(own, &st) != 0) {
    int error = errno;
    close(own);
    return error;
  }
  if (held && st.st_dev == held_device && st.st_ino == held_inode) {
    close(own);
    return 0;
  }
  int error = wait_for_lock(own);
  // Whoever held the lock may have renamed a new file over this one: the
  // name must still stand for the file locked.
  struct stat now;
  if (error == 0 && (stat(path, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
    flock(own, LOCK_UN);  // fd may share it: closing own alone would keep it
    error = kFileReplaced;
  }
  if (error != 0) {
    close(own);
    return error;
  }
  fd_ = own;
  held = true;
  held_device = st.st_dev;
  held_inode = st.st_ino;
  return 0;
}

void WriteLock::release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
  held = false;
}
