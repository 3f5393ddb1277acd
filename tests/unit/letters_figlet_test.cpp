// Big letters beside figlet 2.2.5 and toilet themselves: the same
// characters in the same cells as `figlet -w 1000 -f FONT TEXT` (and
// `toilet -w 1000` for TOIlet fonts), in each of the three layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "letters/big_letters.h"
#include "letters/font_files.h"
#include "tests/support/command_lines.h"
#include "vga/cp437_text.h"

namespace {

namespace fs = std::filesystem;

const char* const kFontFolder = "/usr/share/figlet";

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The program's standard output, its lines with trailing blanks taken off;
// empty lines at the end dropped.
std::vector<std::string> output_lines(const std::string& command) {
  std::vector<std::string> lines = support::command_lines(command);
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Our letters as the other program prints them: each row's glyphs in
// UTF-8, trailing blanks taken off; a right-to-left font's rows set at the
// right edge of figlet's 1000 columns (its 999 columns of text).
std::vector<std::string> our_lines(const letters::Letters& l, bool right_to_left) {
  std::vector<std::string> lines;
  for (int r = 0; r < l.height; ++r) {
    std::string bytes;
    for (int c = 0; c < l.width; ++c) bytes += static_cast<char>(l.at(c, r).glyph);
    std::string line = vga::cp437_to_utf8(bytes);
    if (right_to_left) line = std::string(static_cast<size_t>(999 - l.width), ' ') + line;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

size_t code_points(const std::string& utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The first n code points, trailing blanks off.
std::string first_columns(const std::string& utf8, int n) {
  size_t at = 0;
  for (int seen = 0; at < utf8.size(); ++at) {
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  std::string cut = utf8.substr(0, at);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

struct LayoutFlag {
  letters::Layout layout;
  const char* figlet_flag;
  const char* toilet_flag;
};
const LayoutFlag kLayouts[] = {{letters::Layout::Font, "", ""},
                               {letters::Layout::Full, " -W", " -W"},
                               {letters::Layout::Fitted, " -k", " -k"}};

// What differs between our letters and the program's for one font, text
// and layout, or empty.
std::string difference(const std::string& file, const letters::LoadedFont& font, const std::string& text,
                       const LayoutFlag& layout) {
  bool tlf = file.size() > 4 && file.substr(file.size() - 4) == ".tlf";
  std::string command = tlf ? std::string("toilet -w 1000") + layout.toilet_flag
                            : std::string("figlet -w 1000") + layout.figlet_flag;
  fs::path path(file);
  command += " -d " + shell_quoted(path.parent_path().string()) + " -f " + shell_quoted(path.stem().string()) + " " +
             shell_quoted(text) + " 2>&1";
  letters::Letters ours = letters::make_letters(font, text, layout.layout, 7);
  std::vector<std::string> theirs = output_lines(command), mine = our_lines(ours, font.fig.right_to_left);
  // Wider than 80 columns, ours are cut there and say so.
  size_t widest = 0, least_padding = 999;
  for (std::string& line : theirs) {
    widest = std::max(widest, code_points(line));
    if (!line.empty()) least_padding = std::min(least_padding, line.find_first_not_of(' '));
    if (!font.fig.right_to_left) line = first_columns(line, letters::kWidest);
  }
  // A right-to-left line stands at the right of figlet's 999 columns.
  if (font.fig.right_to_left) widest = 999 - least_padding;
  if (ours.cut != (widest > static_cast<size_t>(letters::kWidest))) return command + ": cut or not, wrongly";
  if (theirs == mine) return "";
  std::string why = command + "\n--- it printed\n";
  for (const auto& line : theirs) why += "|" + line + "\n";
  why += "--- ours\n";
  for (const auto& line : mine) why += "|" + line + "\n";
  return why;
}

letters::LoadedFont loaded(const std::string& file) {
  letters::LoadedFont font;
  std::string error;
  EXPECT_TRUE(letters::load_font_file(file, 0, font, error)) << file << ": " << error;
  return font;
}

struct Case {
  const char* font;  // a file in Debian's font folder
  const char* text;
};

// Fonts with smushing rules of every kind (standard and big: 24463, all six
// rules; slant and small: equal, lowline, hierarchy, pair; block and lean:
// kerning), universal smushing (script), full width (mnemonic, the
// TOIlet fonts), a right-to-left font (ivrit) and ZIP-packed TOIlet fonts.
const Case kCases[] = {
    {"standard.flf", "DOOM"},
    {"standard.flf", "Hello, World!"},
    {"standard.flf", "/\\_|[]{}()<>"},
    {"standard.flf", "x><y \\/ /\\ $$"},
    {"big.flf", "DOOM"},
    {"big.flf", "VELLUMIX 1.0"},
    {"big.flf", "[]{}()||__"},
    {"slant.flf", "Quit?"},
    {"small.flf", "Press a key"},
    {"smslant.flf", "ENDOOM"},
    {"banner.flf", "EXIT"},
    {"block.flf", "Bye"},
    {"lean.flf", "Lean"},
    {"mini.flf", "mini text"},
    {"script.flf", "Script"},
    {"shadow.flf", "Shade"},
    {"smscript.flf", "ab cd"},
    {"smshadow.flf", "Fonts"},
    {"mnemonic.flf", "mnemonic"},
    {"ivrit.flf", "shalom"},
    {"mono9.tlf", "DOOM"},
    {"bigmono9.tlf", "Hi"},
    {"ascii12.tlf", "Ascii"},
    {"ascii9.tlf", "Az"},
    {"pagga.tlf", "Pagga"},
};

class AgainstFiglet : public ::testing::TestWithParam<Case> {};

TEST_P(AgainstFiglet, TheSameCharactersInTheSameCellsInEachLayout) {
  if (!installed("figlet") || !installed("toilet")) GTEST_SKIP() << "figlet and toilet are not installed";
  std::string file = std::string(kFontFolder) + "/" + GetParam().font;
  ASSERT_TRUE(fs::exists(file)) << file << " (the figlet and toilet-fonts packages)";
  letters::LoadedFont font = loaded(file);
  for (const LayoutFlag& layout : kLayouts) {
    EXPECT_EQ(difference(file, font, GetParam().text, layout), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, AgainstFiglet, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* c = param.param.font; *c && *c != '.'; ++c) name += *c;
                           return name + "_" + std::to_string(param.index);
                         });

// Every usable font of Debian's, in every layout, for text that has every
// smushing pair in it: the count that match is printed.
TEST(AgainstFigletAll, EveryUsableDebianFontMatches) {
  if (!installed("figlet") || !installed("toilet")) GTEST_SKIP() << "figlet and toilet are not installed";
  std::vector<letters::FontInfo> fonts = letters::usable_fonts({kFontFolder}, "");
  ASSERT_GE(fonts.size(), 20u);
  int all = 0, matching = 0;
  std::string failures;
  for (const auto& entry : fs::directory_iterator(kFontFolder)) {
    std::string ending = entry.path().extension().string();
    if (ending == ".flf" || ending == ".tlf") ++all;
  }
  for (const letters::FontInfo& info : fonts) {
    letters::LoadedFont font = loaded(info.file);
    bool same = true;
    for (const char* text : {"Az09 ", "/\\_|[]{}()<>", "$&@#"}) {
      for (const LayoutFlag& layout : kLayouts) {
        std::string why = difference(info.file, font, text, layout);
        if (!why.empty()) {
          same = false;
          failures += info.name + ": " + why;
        }
      }
    }
    matching += same;
  }
  std::printf("%zu of Debian's %d FIGlet and TOIlet fonts draw only the PC's characters; %d of them match figlet "
              "or toilet in every layout\n",
              fonts.size(), all, matching);
  EXPECT_EQ(matching, static_cast<int>(fonts.size())) << failures;
}

}  // namespace
