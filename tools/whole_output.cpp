#include "tools/whole_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "screen/file_io.h"
#include "tools/endoom_files.h"

namespace endoom {
namespace {

[[noreturn]] void exists(const std::string& path) {
  fail(kFileFailure, quoted(path) + " already exists (use --force to replace it)");
}

[[noreturn]] void cannot_create(const std::string& path, int error) {
  fail(kFileFailure, quoted(path) + ": cannot be created: " + std::strerror(error));
}

// Gives the finished file its name unless that name is taken: atomically
// where the file system can, else by a hard link, which refuses a taken
// name just as well.
int take_name(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(temp.c_str(), path.c_str()) != 0) return errno;
  unlink(temp.c_str());
  return 0;
}

}  // namespace

void write_whole_output(const std::string& path, const std::vector<uint8_t>& bytes, bool force) {
  if (force) {
    write_output(path, bytes, true);
    return;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) exists(path);
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string temp = directory + "/.endoom-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) cannot_create(path, errno);
  mode_t mask = umask(0);
  umask(mask);
  bool ok = write_all_at(fd, bytes.data(), bytes.size(), 0) && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    error = take_name(temp, path);
    ok = error == 0;
  }
  if (!ok) {
    unlink(temp.c_str());
    if (error == EEXIST) exists(path);
    fail(kFileFailure, quoted(path) + ": cannot be written: " + std::strerror(error));
  }
  // The new name itself is made to last as well.
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace endoom
