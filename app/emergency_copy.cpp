#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/start_up.h"
#include "pc/machine.h"
#include "screen/document_cover.h"

namespace {

constexpr int kMaxTries = 1000;

bool write_all(int fd, const uint8_t* data, size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Never over an existing file: the first free of NAME.save, NAME.save.1, ...
void write_emergency_copy() {
  ScreenImage document;
  copy_document(document);
  std::string base = file_name[0] ? std::string(file_name) + ".save" : std::string("vellumix.save");
  for (int n = 0; n < kMaxTries; ++n) {
    std::string name = n == 0 ? base : base + "." + std::to_string(n);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    bool ok = write_all(fd, document, sizeof document);
    ok = close(fd) == 0 && ok;
    if (ok) {
      std::fprintf(pc::standard_error(), "VELLUMIX: the screen was saved to %s\n", name.c_str());
      return;
    }
    unlink(name.c_str());
    break;
  }
  std::fprintf(pc::standard_error(), "VELLUMIX: the screen could not be saved beside %s: %s\n", base.c_str(),
               std::strerror(errno));
}
