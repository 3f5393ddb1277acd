#include "screen/file_io.h"

#include <fcntl.h>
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
    mode_t mask = umask(0);
    umask(mask);
    t.mode = 0666 & ~mask;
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

bool write_parts(int fd, int source, const SavePart* parts, size_t count, SaveProgress progress) {
  uint64_t total = 0;
  bool from_source = false;
  for (size_t i = 0; i < count; ++i) {
    total += parts[i].size;
    from_source = from_source || (!parts[i].data && parts[i].size);
  }
  std::vector<uint8_t> buffer;
  if (from_source) {
    struct stat st;
    if (fstat(source, &st) != 0) return false;
    for (size_t i = 0; i < count; ++i) {
      if (!parts[i].data && parts[i].from + parts[i].size > static_cast<uint64_t>(st.st_size)) {
        errno = kFileReplaced;  // the source is no longer the file that was read
        return false;
      }
    }
    buffer.resize(kChunk);
  }
  uint64_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    const SavePart& part = parts[i];
    if (part.data) {
      if (!write_all_at(fd, part.data, part.size, at)) return false;
      at += part.size;
      if (progress) progress(at, total);
      continue;
    }
    for (uint64_t done = 0; done < part.size;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, part.size - done));
      errno = 0;
      if (!wad::read_at(source, part.from + done, buffer.data(), n)) {
        if (errno == 0) errno = kFileReplaced;  // it ended early: cut short meanwhile
        return false;
      }
      // A run of zeros stays a hole: the fresh file reads as zeros there.
      if (!all_zero(buffer.data(), n) && !write_all_at(fd, buffer.data(), n, at)) return false;
      done += n;
      at += n;
      if (progress) progress(at, total);
    }
  }
  return ftruncate(fd, static_cast<off_t>(total)) == 0;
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

  // The new contents go to a fresh file beside the old one, which is
  // replaced only once they are safely written. Its name is short so that
  // it fits even where the file's own name is as long as names can be.
  std::string temp = t.directory + "/.vellumix-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write_parts(fd, source, parts, count, progress) && fchmod(fd, t.mode) == 0 && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (ok && t.exists && fchown(fd, t.st.st_uid, t.st.st_gid) != 0) {
    // Only the owner may give the file away; keeping the user's own
    // ownership is fine.
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temp.c_str(), t.file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
  }
  return ok;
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
