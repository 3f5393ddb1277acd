// endoom text and endoom fonts as a user runs them: the cells beside what
// figlet prints, letters written onto a screen, the cut at column 80, made
// TheDraw fonts of each type, made FIGlet fonts with glyphs outside the
// PC's character set left out, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/command_lines.h"
#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

// The printed lines of a command (through the shell).
std::vector<std::string> printed(const std::string& command) { return support::command_lines(command); }

std::string row_text(const Bytes& s, int row, int from = 0, int to = 80) {
  std::string t;
  for (int c = from; c < to; ++c) t += static_cast<char>(s[static_cast<size_t>(row * 80 + c) * 2]);
  return t;
}

uint8_t attr_at(const Bytes& s, int col, int row) { return s[static_cast<size_t>(row * 80 + col) * 2 + 1]; }
uint8_t glyph_at(const Bytes& s, int col, int row) { return s[static_cast<size_t>(row * 80 + col) * 2]; }

bool have_figlet() { return std::system("command -v figlet >/dev/null 2>&1") == 0; }

// A made FIGlet font of two rows: each character's glyph is the character
// twice over "##", except 'A', whose top row is `a_top`.
std::string made_flf(const std::string& a_top) {
  std::string f = "flf2a$ 2 2 4 0 1\nmade for a test\n";
  auto glyph = [&](char32_t c) {
    std::string top = c == 'A' ? a_top : c < 128 ? std::string(2, static_cast<char>(c)) : std::string("ee");
    f += top + "@\n##@@\n";
  };
  for (char32_t c = 32; c <= 126; ++c) glyph(c);
  for (int i = 0; i < 7; ++i) glyph(0x80);
  return f;
}

// A TheDraw font file of one font of that type holding only 'A'.
Bytes made_tdf(uint8_t type, uint8_t spacing, const Bytes& glyph_a) {
  Bytes f = {0x13};
  for (char c : std::string("TheDraw FONTS file")) f.push_back(static_cast<uint8_t>(c));
  f.push_back(0x1A);
  Bytes head = {0x55, 0xAA, 0x00, 0xFF, 4, 'M', 'A', 'D', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  head.push_back(type);
  head.push_back(spacing);
  head.push_back(static_cast<uint8_t>(glyph_a.size()));
  head.push_back(static_cast<uint8_t>(glyph_a.size() >> 8));
  for (int i = 0; i < 94; ++i) {
    bool a = i == 'A' - '!';
    head.push_back(a ? 0 : 0xFF);
    head.push_back(a ? 0 : 0xFF);
  }
  f.insert(f.end(), head.begin(), head.end());
  f.insert(f.end(), glyph_a.begin(), glyph_a.end());
  f.push_back(0);
  return f;
}

class EndoomText : public EndoomInDir {};

// The cells hold what figlet prints for the font, line for line from row
// 1, column 1; the rest of the screen is blank in the letters' colours.
TEST_F(EndoomText, TheCellsHoldWhatFigletPrints) {
  if (!have_figlet()) GTEST_SKIP() << "figlet is not installed";
  struct Case {
    std::vector<std::string> args;
    std::string figlet;
  } cases[] = {
      {{"DOOM", "--font", "big"}, "figlet -w 1000 -f big DOOM"},
      {{"Quit?", "--font", "slant", "--layout", "full"}, "figlet -w 1000 -W -f slant 'Quit?'"},
      {{"ab/\\cd", "--layout", "fitted"}, "figlet -w 1000 -k -f standard 'ab/\\cd'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"text"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", "t.bin", "--force"});
    Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Bytes s = read_file(dir / "t.bin");
    ASSERT_EQ(s.size(), 4000u);
    std::vector<std::string> lines = printed(c.figlet);
    ASSERT_FALSE(lines.empty());
    for (int row = 0; row < 25; ++row) {
      std::string want = row < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(row)] : "";
      want.resize(80, ' ');
      EXPECT_EQ(row_text(s, row), want) << c.figlet << " row " << row + 1;
      for (int col = 0; col < 80; ++col) ASSERT_EQ(attr_at(s, col, row), 7) << col << "," << row;
    }
  }
}

// --onto writes the letters into the screen from --at, in --colour, and
// leaves every other cell as it was.
TEST_F(EndoomText, OntoAScreenAtACellInTheColours) {
  Bytes before = screen(3);
  write_file(dir / "s.bin", before);
  Result r = run({"text", "Hi", "--font", "term", "--onto", "s.bin", "--at", "10,5", "--colour", "14,1"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes after = read_file(dir / "s.bin");
  ASSERT_EQ(after.size(), 4000u);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      size_t at = static_cast<size_t>(row * 80 + col) * 2;
      bool letter = row == 4 && (col == 9 || col == 10);
      if (!letter) {
        EXPECT_EQ(after[at], before[at]) << col << "," << row;
        EXPECT_EQ(after[at + 1], before[at + 1]) << col << "," << row;
      }
    }
  }
  EXPECT_EQ(glyph_at(after, 9, 4), 'H');
  EXPECT_EQ(glyph_at(after, 10, 4), 'i');
  EXPECT_EQ(attr_at(after, 9, 4), 0x1E);
  // With -o, a copy: the screen itself stays.
  ASSERT_EQ(run({"text", "Yo", "--font", "term", "--onto", "s.bin", "-o", "copy.bin"}).status, 0);
  EXPECT_EQ(read_file(dir / "s.bin"), after);
  EXPECT_EQ(glyph_at(read_file(dir / "copy.bin"), 0, 0), 'Y');
}

// Wider than 80 columns: the first 80 of figlet's columns, and a note.
TEST_F(EndoomText, WiderThanEightyColumnsIsCutThereAndSaysSo) {
  if (!have_figlet()) GTEST_SKIP() << "figlet is not installed";
  Result r = run({"text", "ENDOOM SCREENS", "--font", "big", "-o", "t.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("cut at column 80"), std::string::npos) << r.err;
  std::vector<std::string> lines = printed("figlet -w 1000 -f big 'ENDOOM SCREENS'");
  ASSERT_GT(lines[1].size(), 80u);
  Bytes s = read_file(dir / "t.bin");
  for (int row = 0; row < 8; ++row) EXPECT_EQ(row_text(s, row), lines[static_cast<size_t>(row)].substr(0, 80));
}

// A made TheDraw font of each type, named by its file.
TEST_F(EndoomText, MadeTheDrawFontsOfEachType) {
  // Block: the characters as they are, in the colours asked for; spacing 1.
  write_file(dir / "block.tdf", made_tdf(1, 1, {2, 2, 0xDB, 0xDF, 13, 0xDC, 0xFF, 0}));
  Result r = run({"text", "AA", "--font", "./block.tdf", "--colour", "12,0", "-o", "b.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes b = read_file(dir / "b.bin");
  EXPECT_EQ(row_text(b, 0, 0, 6), "\xDB\xDF \xDB\xDF ");
  EXPECT_EQ(row_text(b, 1, 0, 6), "\xDC  \xDC  ");
  EXPECT_EQ(attr_at(b, 0, 0), 12);
  // Colour: each cell's own attribute; bit 7 made its dark twin, with a note.
  write_file(dir / "colour.tdf", made_tdf(2, 0, {2, 1, 'X', 0x1E, 'Y', 0x9C, 0}));
  r = run({"text", "A", "--font", "./colour.tdf", "-o", "c.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1 cell had a bright background, made dark"), std::string::npos) << r.err;
  Bytes c = read_file(dir / "c.bin");
  EXPECT_EQ(row_text(c, 0, 0, 2), "XY");
  EXPECT_EQ(attr_at(c, 0, 0), 0x1E);
  EXPECT_EQ(attr_at(c, 1, 0), 0x1C);
  // Outline: the parts in the first outline style, '@' blank.
  write_file(dir / "outline.tdf", made_tdf(0, 0, {3, 2, 'E', 'A', 'F', 13, 'I', '@', 'J', 0}));
  r = run({"text", "A", "--font", "./outline.tdf", "-o", "o.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes o = read_file(dir / "o.bin");
  EXPECT_EQ(row_text(o, 0, 0, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(row_text(o, 1, 0, 3), "\xC0 \xD9");
}

// The user's folder: a font whose 'A' draws a character the PC lacks is
// left out of the list and refused; one that draws only the PC's is listed
// with its height and file; TheDraw fonts there too.
TEST_F(EndoomText, FontsListsTheUsableFontsOfTheUsersFolder) {
  std::filesystem::path folder = dir.path() / "data" / "vellumix" / "fonts";
  std::filesystem::create_directories(folder);
  write_file(folder / "madegood.flf", made_flf("\xC3\x84\xE2\x96\x88"));   // Ä█
  write_file(folder / "madebad.flf", made_flf("\xE2\xA0\xBF\xE2\xA0\xBF"));  // braille
  write_file(folder / "madedraw.tdf", made_tdf(1, 0, {1, 3, 'a', 13, 'b', 13, 'c', 0}));
  RunOptions o = here;
  o.env = {{"XDG_DATA_HOME", (dir.path() / "data").string()}};
  Result r = endoom({"fonts"}, o);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("madegood           2  " + (folder / "madegood.flf").string() + "\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("madedraw           3  " + (folder / "madedraw.tdf").string() + "\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("madebad"), std::string::npos) << r.out;
  // Debian's font that draws braille is left out too; standard is in.
  EXPECT_EQ(r.out.find("smbraille"), std::string::npos);
  EXPECT_NE(r.out.find("standard "), std::string::npos);

  r = endoom({"text", "A", "--font", "madegood", "-o", "g.bin"}, o);
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes g = read_file(dir / "g.bin");
  EXPECT_EQ(row_text(g, 0, 0, 2), "\x8E\xDB");
  EXPECT_EQ(row_text(g, 1, 0, 2), "##");
  r = endoom({"text", "A", "--font", "madebad", "-o", "b.bin"}, o);
  EXPECT_EQ(r.status, kFiles);
  r = endoom({"text", "A", "--font", (folder / "madebad.flf").string(), "-o", "b.bin"}, o);
  EXPECT_EQ(r.status, kFiles);
  EXPECT_NE(r.err.find("characters the PC's character set lacks"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "b.bin"));
}

class EndoomTextFailure : public EndoomInDir, public ::testing::WithParamInterface<FailCase> {};

TEST_P(EndoomTextFailure, IsRefusedAndWritesNothing) {
  const FailCase& c = GetParam();
  write_file(dir / "s.bin", screen(1));
  write_file(dir / "junk.flf", bytes_of("not a font\n"));
  expect_refused(c.args, c.status, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, EndoomTextFailure,
    ::testing::Values(
        FailCase{"NoOutput", {"text", "Hi"}, kCommandLine, "-o OUT.bin or --onto SCREEN.bin"},
        FailCase{"BadColour", {"text", "Hi", "--colour", "7,8", "-o", "o.bin"}, kCommandLine, "--colour takes FG,BG"},
        FailCase{"BadForeground", {"text", "Hi", "--colour", "16,0", "-o", "o.bin"}, kCommandLine, "--colour takes"},
        FailCase{"BadAt", {"text", "Hi", "--onto", "s.bin", "--at", "81,1"}, kCommandLine, "--at takes COL,ROW"},
        FailCase{"BadRow", {"text", "Hi", "--onto", "s.bin", "--at", "1,0"}, kCommandLine, "--at takes COL,ROW"},
        FailCase{"BadLayout", {"text", "Hi", "--layout", "tight", "-o", "o.bin"}, kCommandLine, "--layout takes"},
        FailCase{"ControlCharacter", {"text", "a\tb", "-o", "o.bin"}, kCommandLine, "no control characters"},
        FailCase{"NoSuchFont", {"text", "Hi", "--font", "nosuchfont", "-o", "o.bin"}, kFiles, "no usable font"},
        FailCase{"NotAFont", {"text", "Hi", "--font", "./junk.flf", "-o", "o.bin"}, kFiles, "not a FIGlet"},
        FailCase{"MissingScreen", {"text", "Hi", "--onto", "none.bin"}, kFiles, "no such file"},
        FailCase{"OutputExists", {"text", "Hi", "-o", "s.bin"}, kFiles, "already exists"},
        FailCase{"FontsTakesNoOperand", {"fonts", "x"}, kCommandLine, "too many arguments"}),
    [](const ::testing::TestParamInfo<FailCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tools_test
