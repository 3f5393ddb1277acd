/*
 * Turns font names and files into loaded fonts. usable_fonts scans folders and reads the
 * candidates to prove them loadable, keeping just a name, height, file and index; load_font later
 * picks from such a list, or takes a file directly, and reads the file again through
 * load_font_file. That function tells a TheDraw file from a FIGlet one by its contents, not its
 * ending. No font data is cached here, so a file changed since the scan may be refused or load
 * differently.
 */
#include "letters/font_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "vga/cp437.h"

namespace letters {
namespace {

namespace fs = std::filesystem;

// 16 MiB, or 16777216 bytes; a file of just that size still passes.
constexpr std::uintmax_t kLargestFile = std::uintmax_t{16} << 20;

bool ends_with(const std::string& s, const char* end) {
  std::string e(end);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "no such font file";
    return false;
  }
  // On failure file_size gives the largest uintmax_t, so a size that can't be found is refused
  // here too.
  if (fs::file_size(path, ec) > kLargestFile) {
    error = "too large for a font";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  return true;
}

std::string stem(const std::string& file) { return fs::path(file).stem().string(); }

// Index 1 of block.tdf is named block#2: the count starts at one, and the first font goes without
// a number.
std::string tdf_name(const std::string& file, int index) {
  return index == 0 ? stem(file) : stem(file) + "#" + std::to_string(index + 1);
}

}  // namespace

std::string user_font_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/vellumix/fonts";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + "/.local/share/vellumix/fonts";
}

std::vector<std::string> font_folders() {
  return {user_font_folder(), "/usr/local/share/figlet", "/usr/share/figlet"};
}

bool draws_only_cp437(const FigFont& font) {
  for (char32_t code : required_characters()) {
    auto glyph = font.glyphs.find(code);
    if (glyph == font.glyphs.end()) continue;
    for (const std::u32string& row : glyph->second) {
      for (char32_t c : row) {
        // The hardblank is a FIGfont's marker for a space that must hold its place, so it may be a
        // character outside the set.
        if (c != font.hardblank && vga::unicode_to_cp437(c) < 0) return false;
      }
    }
  }
  return true;
}

bool load_font_file(const std::string& file, int index, LoadedFont& font, std::string& error) {
  // Clears whatever the caller's font held. After a refusal it can still be partly filled, without
  // a name, so go by the return value.
  font = LoadedFont{};
  std::vector<uint8_t> bytes;
  if (!read_file(file, bytes, error)) return false;
  if (looks_like_tdf(bytes)) {
    std::vector<TdfFont> fonts;
    if (!read_tdf_fonts(bytes, fonts, error)) return false;
    if (index < 0 || static_cast<size_t>(index) >= fonts.size()) {
      error = "holds " + std::to_string(fonts.size()) + " font" + (fonts.size() == 1 ? "" : "s");
      return false;
    }
    font.thedraw = true;
    font.tdf = std::move(fonts[static_cast<size_t>(index)]);
    font.name = tdf_name(file, index);
    return true;
  }
  if (!read_fig_font(bytes, font.fig, error)) return false;
  if (!draws_only_cp437(font.fig)) {
    error = "its glyphs draw characters the PC's character set lacks";
    return false;
  }
  font.name = stem(file);
  return true;
}

std::vector<FontInfo> usable_fonts(const std::vector<std::string>& folders, const std::string& thedraw_folder) {
  std::map<std::string, FontInfo> found;
  for (const std::string& folder : folders) {
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting lets the same file win each time when two in one
    // folder share a name, big.flf before big.tlf.
    std::sort(files.begin(), files.end());
    bool thedraw_here = folder == thedraw_folder;
    for (const std::string& file : files) {
      bool fig = ends_with(file, ".flf") || ends_with(file, ".tlf");
      bool tdf = thedraw_here && ends_with(file, ".tdf");
      if (!fig && !tdf) continue;
      if (fig) {
        LoadedFont font;
        std::string error;
        // The name is looked up first so that a taken one costs no reading. A file that fails to
        // load claims no name, leaving it free for a later folder's.
        if (found.count(stem(file)) || !load_font_file(file, 0, font, error)) continue;
        found[font.name] = {font.name, font.height(), file, 0};
        continue;
      }
      std::vector<uint8_t> bytes;
      std::vector<TdfFont> fonts;
      std::string error;
      if (!read_file(file, bytes, error) || !read_tdf_fonts(bytes, fonts, error)) continue;
      for (size_t i = 0; i < fonts.size(); ++i) {
        std::string name = tdf_name(file, static_cast<int>(i));
        if (!found.count(name)) found[name] = {name, fonts[i].height, file, static_cast<int>(i)};
      }
    }
  }
  std::vector<FontInfo> list;
  for (auto& [name, info] : found) list.push_back(info);
  return list;
}

bool load_font(const std::string& name_or_file, const std::vector<FontInfo>& fonts, LoadedFont& font,
               std::string& error) {
  bool file_name = name_or_file.find('/') != std::string::npos;
  std::error_code ec;
  if (!file_name && (ends_with(name_or_file, ".flf") || ends_with(name_or_file, ".tlf") ||
                     ends_with(name_or_file, ".tdf"))) {
    file_name = fs::exists(name_or_file, ec);
  }
  // Given as a file, a TheDraw file yields its first font; later ones are reached by their listed
  // names, such as block#2.
  if (file_name) return load_font_file(name_or_file, 0, font, error);
  for (const FontInfo& info : fonts) {
    if (info.name == name_or_file) return load_font_file(info.file, info.index, font, error);
  }
  error = "no usable font of that name (endoom fonts lists them)";
  return false;
}

}  // namespace letters
