#include "screen/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "screen/file_lock.h"
#include "wad/wad_file.h"

namespace {

// The source's bytes go through a buffer of this size.
constexpr size_t kChunk = size_t{1} << 20;

bool all_zero(const uint8_t* bytes, size_t count) {
  return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The system's rule for protected links: in a sticky folder that anyone
// may write to, only a link of the user's own or of the folder's owner is
// followed, so that nobody else can aim a save at another file.
bool may_follow(const std::string& link, const struct stat& link_st) {
  struct stat dir;
  if (stat(directory_of(link).c_str(), &dir) != 0) return false;
  if (!(dir.st_mode & S_ISVTX) || !(dir.st_mode & S_IWOTH)) return true;
  return link_st.st_uid == geteuid() || link_st.st_uid == dir.st_uid;
}

// Follows symbolic links so that saving through one writes the file it
// points to; a link to a file not yet there names the file to create.
bool resolve_links(const char* path, std::string& target) {
  target = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (!may_follow(target, st)) {
      errno = EACCES;
      return false;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    target = link[0] == '/' ? std::string(link) : directory_of(target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// Root may write anything; a file or directory without any write bit is
// still read-only to this program.
bool writable(const std::string& path, const struct stat& st) {
  if (access(path.c_str(), W_OK) != 0) return false;
  if ((st.st_mode & 0222) != 0) return true;
  errno = EACCES;
  return false;
}

}  // namespace

int open_regular_file(const char* path, long long& size) {
  // Looked at before it is opened, so that no device is opened at all; then
  // opened without waiting (a FIFO would wait for a writer for ever) and
  // looked at again, in case another file took the name meanwhile.
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  size = static_cast<long long>(st.st_size);
  return fd;
}

namespace {

// The mode a new file gets: as asked, less the user's umask.
mode_t with_umask(mode_t mode) {
  mode_t mask = umask(0);
  umask(mask);
  return mode & ~mask;
}

// Where a save writes and what the written file must keep.
struct SaveTarget {
  std::string file;       // the links followed
  std::string directory;  // where the new contents are written first
  bool exists = false;
  struct stat st {};
  mode_t mode = 0666;
};

// False with errno saying why.
bool find_target(const char* path, SaveTarget& t) {
  if (!path[0]) {
    errno = ENOENT;
    return false;
  }
  if (!resolve_links(path, t.file)) return false;
  t.directory = directory_of(t.file);
  struct stat dir_st;
  if (stat(t.directory.c_str(), &dir_st) != 0) return false;
  if (!S_ISDIR(dir_st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if (!writable(t.directory, dir_st)) return false;
  t.exists = stat(t.file.c_str(), &t.st) == 0;
  if (!t.exists && errno != ENOENT) return false;
  if (t.exists) {
    if (!S_ISREG(t.st.st_mode)) {
      errno = S_ISDIR(t.st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    if (!writable(t.file, t.st)) return false;
    t.mode = t.st.st_mode & 07777;
  } else {
    t.mode = with_umask(0666);
  }
  return true;
}

// The write lock on the file being replaced or written into; when the
// write streams from an open source, that must be the file locked (else it
// was replaced since it was read). False with errno saying why.
bool lock_file(WriteLock& lock, const std::string& file, int source) {
  int error = lock.take(file.c_str(), source);
  struct stat locked, src;
  if (error == 0 && source >= 0 && stat(file.c_str(), &locked) == 0 && fstat(source, &src) == 0 &&
      (locked.st_dev != src.st_dev || locked.st_ino != src.st_ino)) {
    error = kFileReplaced;
  }
  if (error != 0) {
    errno = error;
    return false;
  }
  return true;
}

// The source's bytes from `from`, `size` of them, written at `at`: only
// where the source has data (a hole is skipped, and so is a run of zeros,
// since the fresh file reads as zeros wherever nothing is written).
bool copy_stretch(int fd, int source, uint64_t from, uint64_t size, uint64_t at, std::vector<uint8_t>& buffer,
                  uint64_t total, SaveProgress progress) {
  const uint64_t end = from + size;
  for (uint64_t pos = from; pos < end;) {
    // Where the next data begins and where it ends; a file system that
    // can't say has data everywhere.
    uint64_t data = pos, data_end = end;
    off_t found = lseek(source, static_cast<off_t>(pos), SEEK_DATA);
    if (found >= 0) {
      data = std::min<uint64_t>(static_cast<uint64_t>(found), end);
      off_t hole = lseek(source, found, SEEK_HOLE);
      if (hole >= 0) data_end = std::min<uint64_t>(static_cast<uint64_t>(hole), end);
    } else if (errno == ENXIO) {
      data = end;  // nothing but a hole to the end of the file
    }
    // The hole, told in chunks as if it had been copied.
    for (; pos < data; pos = std::min(data, pos + kChunk)) {
      if (progress) progress(at + (pos - from), total);
    }
    for (; pos < data_end;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, data_end - pos));
      errno = 0;
      if (!wad::read_at(source, pos, buffer.data(), n)) {
        if (errno == 0) errno = kFileReplaced;  // it ended early: cut short meanwhile
        return false;
      }
      if (!all_zero(buffer.data(), n) && !write_all_at(fd, buffer.data(), n, at + (pos - from))) return false;
      pos += n;
      if (progress) progress(at + (pos - from), total);
    }
  }
  return true;
}

bool write_parts(int fd, int source, const SavePart* parts, size_t count, SaveProgress progress) {
  uint64_t total = 0, source_end = 0;
  for (size_t i = 0; i < count; ++i) {
    total += parts[i].size;
    if (!parts[i].data && parts[i].size) source_end = std::max(source_end, parts[i].from + parts[i].size);
  }
  std::vector<uint8_t> buffer;
  // The source is no longer the file that was read when it is too short,
  // before the copy or after it.
  auto source_long_enough = [&] {
    struct stat st;
    if (fstat(source, &st) != 0) return false;
    if (static_cast<uint64_t>(st.st_size) >= source_end) return true;
    errno = kFileReplaced;
    return false;
  };
  if (source_end > 0) {
    if (!source_long_enough()) return false;
    buffer.resize(kChunk);
  }
  uint64_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    const SavePart& part = parts[i];
    if (part.data) {
      if (!write_all_at(fd, part.data, part.size, at)) return false;
      at += part.size;
      if (progress) progress(at, total);
    } else if (copy_stretch(fd, source, part.from, part.size, at, buffer, total, progress)) {
      at += part.size;
    } else {
      return false;
    }
  }
  if (source_end > 0 && !source_long_enough()) return false;
  return ftruncate(fd, static_cast<off_t>(total)) == 0;
}

// Gives the finished file its name unless that name is taken: atomically
// where the file system can, else by a hard link, which refuses a taken
// name just as well. 0 or errno.
int take_free_name(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(temp.c_str(), path.c_str()) != 0) return errno;
  unlink(temp.c_str());
  return 0;
}

// How a new file gets its name and what it keeps of the one it replaces.
struct NewFile {
  std::string directory;  // where it is written first
  std::string file;       // its name
  mode_t mode;
  const struct stat* owner;  // the replaced file, whose owner it keeps; or null
  bool replace;              // over a file of that name, or only where none is
};

// The one safe write of a new file: the contents go to a fresh file beside
// the name under a temporary name, which is fsynced and then given the
// name, and the directory fsynced, so that the name stands for the whole
// new file or for what it stood for before, even across a crash. A failure
// leaves nothing behind. created is false when the temporary file could
// not be made. False with errno saying why.
bool write_through_temporary(const NewFile& f, int source, const SavePart* parts, size_t count,
                             SaveProgress progress, bool* created = nullptr) {
  // A short name, so that it fits even where the file's own name is as
  // long as names can be.
  std::string temp = f.directory + "/.vellumix-XXXXXX";
  int fd = mkstemp(temp.data());
  if (created) *created = fd >= 0;
  if (fd < 0) return false;
  bool ok = write_parts(fd, source, parts, count, progress) && fchmod(fd, f.mode) == 0 && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (ok && f.owner && fchown(fd, f.owner->st_uid, f.owner->st_gid) != 0) {
    // Only the owner may give the file away; keeping the user's own
    // ownership is fine.
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    error = f.replace ? (rename(temp.c_str(), f.file.c_str()) == 0 ? 0 : errno) : take_free_name(temp, f.file);
    ok = error == 0;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  // The new name itself is made to last as well.
  int dir = open(f.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace

bool write_all_at(int fd, const uint8_t* data, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool write_file_safely(const char* path, const uint8_t* data, size_t size) {
  SavePart part{data, 0, size};
  return write_file_safely(path, -1, &part, size ? 1 : 0, nullptr);
}

bool write_file_safely(const char* path, int source, const SavePart* parts, size_t count, SaveProgress progress) {
  SaveTarget t;
  if (!find_target(path, t)) return false;
  // Held until the new file has the name.
  WriteLock lock;
  if (t.exists && !lock_file(lock, t.file, source)) return false;
  return write_through_temporary({t.directory, t.file, t.mode, t.exists ? &t.st : nullptr, true}, source, parts, count,
                                 progress);
}

bool write_new_file(const char* path, const uint8_t* data, size_t size, mode_t mode, bool& created) {
  created = false;
  struct stat st;
  if (lstat(path, &st) == 0) {
    errno = EEXIST;
    return false;
  }
  SavePart part{data, 0, size};
  return write_through_temporary({directory_of(path), path, with_umask(mode), nullptr, false}, -1, &part, size ? 1 : 0,
                                 nullptr, &created);
}

bool write_in_place(const char* path, int source, uint64_t source_size, uint64_t offset, const uint8_t* data,
                    size_t size) {
  SaveTarget t;
  struct stat src;
  if (!find_target(path, t) || fstat(source, &src) != 0) return false;
  WriteLock lock;
  if (!t.exists || !lock_file(lock, t.file, source)) {
    if (!t.exists) errno = kFileReplaced;
    return false;
  }
  // The links are followed already; the file must be the one that was read.
  int fd = open(t.file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == src.st_dev && st.st_ino == src.st_ino &&
              static_cast<uint64_t>(st.st_size) == source_size && offset + size <= source_size;
  if (!same) errno = kFileReplaced;
  bool ok = same && write_all_at(fd, data, size, offset) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  errno = error;
  return ok;
}
