#include "screen/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace {

bool write_fully(int fd, const uint8_t* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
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
    if (!may_follow(target, st)) return false;
    char link[PATH_MAX];
    ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    target = link[0] == '/' ? std::string(link) : directory_of(target) + "/" + link;
  }
  return false;
}

// Root may write anything; a file or directory without any write bit is
// still read-only to this program.
bool writable(const std::string& path, const struct stat& st) {
  return access(path.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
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

bool read_up_to(int fd, uint8_t* buffer, size_t count, size_t& got) {
  got = 0;
  while (got < count) {
    ssize_t n = read(fd, buffer + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool read_whole_file(const char* path, std::vector<uint8_t>& out, size_t limit) {
  long long size = 0;
  int fd = open_regular_file(path, size);
  if (fd < 0) return false;
  if (static_cast<unsigned long long>(size) > limit) {
    close(fd);
    return false;
  }
  out.resize(static_cast<size_t>(size));
  size_t got = 0;
  bool ok = read_up_to(fd, out.data(), out.size(), got);
  close(fd);
  // A file that changed size while being read is not taken.
  return ok && got == out.size();
}

bool write_file_safely(const char* path, const uint8_t* data, size_t size) {
  std::string target;
  if (!path[0] || !resolve_links(path, target)) return false;
  std::string directory = directory_of(target);
  struct stat dir_st;
  if (stat(directory.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode) || !writable(directory, dir_st)) return false;

  mode_t mode = 0666;
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode) || !writable(target, st)) return false;
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  // The new contents go to a fresh file beside the old one, which is
  // replaced only once they are safely written. Its name is short so that
  // it fits even where the file's own name is as long as names can be.
  std::string temp = directory + "/.vellumix-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write_fully(fd, data, size) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  if (ok && exists && fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Only the owner may give the file away; keeping the user's own
    // ownership is fine.
  }
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}
