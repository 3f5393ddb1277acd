/*
 * Loads the whole sets file into memory under a size limit, then passes its text to
 * read_glyph_sets along with modes_state.glyph_sets. Each stage that fails prints one line and
 * returns, so start-up goes on.
 */
#include "modes/user_glyph_sets.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "modes/glyph_sets.h"
#include "modes/modes_state.h"
#include "pc/machine.h"
#include "screen/escaped_text.h"
#include "screen/file_io.h"
#include "wad/wad_file.h"

namespace {

// Twenty lines of ten glyphs take well under this; a larger file is not
// a sets file.
constexpr long long kLargestFile = 64 * 1024;

}  // namespace

void take_user_glyph_sets() {
  std::string path = glyph_sets_path();
  // Having no sets file is an ordinary case and passes without a message.
  if (path.empty() || access(path.c_str(), F_OK) != 0) return;
  std::FILE* err = pc::standard_error();
  long long size = 0;
  int fd = open_regular_file(path.c_str(), size);
  if (fd < 0) {
    std::fprintf(err, "VELLUMIX: the glyph sets in %s can't be read: %s; the built-in sets are used\n",
                 escaped(path).c_str(), std::strerror(errno));
    return;
  }
  std::string text;
  // An oversized file is not read at all; the message below tells this case from a failed read by
  // the size.
  bool read = size <= kLargestFile;
  if (read) {
    text.resize(static_cast<size_t>(size));
    size_t got = 0;
    read = wad::read_up_to(fd, 0, reinterpret_cast<uint8_t*>(text.data()), text.size(), got);
    // Fewer bytes may arrive than the size promised; without the cut, zero bytes would trail the
    // text.
    text.resize(got);
  }
  close(fd);
  if (!read) {
    std::fprintf(err, "VELLUMIX: the glyph sets in %s can't be read: %s; the built-in sets are used\n",
                 escaped(path).c_str(), size > kLargestFile ? "larger than any sets file" : std::strerror(errno));
    return;
  }
  std::string note;
  std::string why = read_glyph_sets(text, modes_state.glyph_sets, note);
  if (!why.empty()) {
    std::fprintf(err, "VELLUMIX: the glyph sets in %s are refused: %s; the built-in sets are used\n",
                 escaped(path).c_str(), why.c_str());
  } else if (!note.empty()) {
    std::fprintf(err, "VELLUMIX: the glyph sets in %s: %s\n", escaped(path).c_str(), note.c_str());
  }
}
