#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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

// The longest name the folder takes (and that keeps its path within the
// system's limit).
size_t longest_name(const std::string& folder) {
  long name_max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  size_t limit = name_max > 0 ? static_cast<size_t>(name_max) : NAME_MAX;
  size_t room = folder.size() + 1 < PATH_MAX ? PATH_MAX - 1 - folder.size() : 0;
  return std::min(limit, room);
}

// STEM + ending within limit bytes: the stem cut short where it must be,
// never inside a UTF-8 character. Empty when not even the ending fits.
std::string fitted(const std::string& stem, const std::string& ending, size_t limit) {
  if (ending.size() >= limit) return "";
  size_t keep = std::min(stem.size(), limit - ending.size());
  while (keep > 0 && keep < stem.size() && (static_cast<uint8_t>(stem[keep]) & 0xC0) == 0x80) --keep;
  if (keep == 0 && !stem.empty()) return "";
  return stem.substr(0, keep) + ending;
}

// Writes the document into the folder (a prefix ending in '/', or empty for
// the working directory) under the first free of STEM.save, STEM.save.1,
// ... (never over an existing file, even one that takes the name
// meanwhile), the stem cut where the name would be too long, through the
// safe write of a new file. Returns 0 with the name written, or the errno
// of the failure.
int write_copy(const std::string& folder, const std::string& stem, mode_t mode, const uint8_t* document,
               size_t size, std::string& written) {
  size_t limit = longest_name(folder);
  for (int n = 0; n < kMaxTries; ++n) {
    std::string leaf = fitted(stem, n == 0 ? std::string(".save") : ".save." + std::to_string(n), limit);
    if (leaf.empty()) return ENAMETOOLONG;
    std::string name = folder + leaf;
    bool created = false;
    errno = 0;
    if (write_new_file(name.c_str(), document, size, mode, created)) {
      written = name;
      return 0;
    }
    int error = errno ? errno : EIO;
    if (error == EEXIST) continue;
    if (error == ENAMETOOLONG && leaf.size() > 1) {
      // A file system stricter than it says: try the same number shorter.
      limit = leaf.size() - 1;
      --n;
      continue;
    }
    return error;
  }
  return EEXIST;
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder as the start of the names in it: one '/' at its end.
std::string as_prefix(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.back() == '/' ? folder : folder + "/";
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

  // Each place is a folder and the stem the copy's name starts with.
  std::string path = file_name.name();
  std::string own = base_name(path);
  std::string stem = own.empty() ? std::string("vellumix") : own;
  std::string beside = path.substr(0, path.size() - own.size());
  std::string folders[3];
  int count = 0;
  folders[count++] = beside;
  if (const char* home = folder_from("HOME")) folders[count++] = as_prefix(home);
  const char* temp = folder_from("TMPDIR");
  folders[count++] = as_prefix(temp ? temp : "/tmp");

  std::FILE* err = pc::standard_error();
  for (int i = 0; i < count; ++i) {
    std::string written;
    int error =
        write_copy(folders[i], stem, i == 0 ? kBesideMode : kElsewhereMode, document, sizeof document, written);
    if (error == 0) {
      std::fprintf(err, "VELLUMIX: the screen was saved to %s\n", escaped(written).c_str());
      return;
    }
    std::string tried = folders[i] + fitted(stem, ".save", longest_name(folders[i]));
    if (tried == folders[i]) tried += stem + ".save";
    std::fprintf(err, "VELLUMIX: the screen could not be saved to %s: %s\n", escaped(tried).c_str(),
                 std::strerror(error));
  }
  std::fprintf(err, "VELLUMIX: the screen was lost: no folder would take a copy\n");
}
