#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/start_up.h"
#include "pc/machine.h"
#include "screen/file_io.h"
#include "screen/document_baseline.h"
#include "screen/document_cover.h"
#include "screen/escaped_text.h"

namespace {

constexpr int kMaxTries = 1000;

// The home and temporary folders may be shared: only the user reads it.
constexpr mode_t kBesideMode = 0666;
constexpr mode_t kElsewhereMode = 0600;

// Writes the document to the first free of NAME, NAME.1, ... (never over an
// existing file). Returns 0 with the name written, or the errno of the
// failure.
int write_copy(const std::string& base, mode_t mode, const uint8_t* document, size_t size,
               std::string& written) {
  for (int n = 0; n < kMaxTries; ++n) {
    std::string name = n == 0 ? base : base + "." + std::to_string(n);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    errno = 0;
    int error = write_all_at(fd, document, size, 0) ? 0 : (errno ? errno : EIO);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
      written = name;
      return 0;
    }
    unlink(name.c_str());
    return error;
  }
  return EEXIST;
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string in_folder(std::string folder, const std::string& name) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

const char* folder_from(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

}  // namespace

// Beside the file as NAME.save, or else under the file's base name in the
// home folder, or else in the temporary folder.
void write_emergency_copy() {
  // Nothing to lose: the document is the image last loaded or saved.
  if (!document_changed()) return;
  ScreenImage document;
  copy_document(document);

  std::string own = base_name(file_name);
  std::string copy_name = own.empty() ? std::string("vellumix.save") : own + ".save";
  std::string places[3];
  int count = 0;
  places[count++] = file_name[0] ? std::string(file_name) + ".save" : copy_name;
  if (const char* home = folder_from("HOME")) places[count++] = in_folder(home, copy_name);
  const char* temp = folder_from("TMPDIR");
  places[count++] = in_folder(temp ? temp : "/tmp", copy_name);

  std::FILE* err = pc::standard_error();
  for (int i = 0; i < count; ++i) {
    std::string written;
    int error = write_copy(places[i], i == 0 ? kBesideMode : kElsewhereMode, document, sizeof document, written);
    if (error == 0) {
      std::fprintf(err, "VELLUMIX: the screen was saved to %s\n", escaped(written).c_str());
      return;
    }
    std::fprintf(err, "VELLUMIX: the screen could not be saved to %s: %s\n", escaped(places[i]).c_str(),
                 std::strerror(error));
  }
  std::fprintf(err, "VELLUMIX: the screen was lost: no folder would take a copy\n");
}
