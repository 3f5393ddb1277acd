// Where fonts are looked for, which of them are offered, and loading one
// by its name or its file. Font folders are only ever read.
#pragma once
#include <string>
#include <vector>

#include "letters/fig_font.h"
#include "letters/tdf_font.h"

namespace letters {

// The user's folder ($XDG_DATA_HOME/vellumix/fonts, by default
// ~/.local/share/vellumix/fonts), then the system's FIGlet folders.
std::vector<std::string> font_folders();
// The user's folder alone: the only one TheDraw fonts are taken from.
std::string user_font_folder();

struct FontInfo {
  std::string name;  // the file's name without its ending; a TheDraw file's later fonts add #2, #3...
  int height = 0;
  std::string file;
  int index = 0;  // which font of a TheDraw file
};

struct LoadedFont {
  std::string name;
  bool thedraw = false;
  FigFont fig;
  TdfFont tdf;
  int height() const { return thedraw ? tdf.height : fig.height; }
};

// Whether every glyph the font defines of characters 32-126 and the seven
// German letters draws only characters of the PC's set.
bool draws_only_cp437(const FigFont& font);

// The usable fonts of these folders (FIGlet and TOIlet fonts in each,
// TheDraw fonts in `thedraw_folder` alone), by name; of two of one name
// the earlier folder's.
std::vector<FontInfo> usable_fonts(const std::vector<std::string>& folders, const std::string& thedraw_folder);

// The font of a file (its nth font for a TheDraw file), refused with the
// reason when it can't be read or draws characters the PC lacks.
bool load_font_file(const std::string& file, int index, LoadedFont& font, std::string& error);

// NAME among the usable fonts, or a file's name (any name with a slash in
// it, or an existing file ending .flf, .tlf or .tdf).
bool load_font(const std::string& name_or_file, const std::vector<FontInfo>& fonts, LoadedFont& font,
               std::string& error);

}  // namespace letters
