// The editor opening art, on the command line and by F3: the picture comes
// in as a screen, the document takes the art's name with .bin in place of
// its ending, and a save writes that file, never the art.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "art/art_import.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

Screen bytes_of(const std::string& s) { return Screen(s.begin(), s.end()); }

// An ANSI picture with bold, blink and inverse, cursor moves, an 85-character
// line and a SAUCE record.
Screen hand_made_ansi() {
  // Bold red must come out as 0x0C: ANSI red 1 is PC colour 4, plus 8 for bright. Blinking grey on
  // blue is 0x97, and inverse swaps the two colours but keeps the blink, giving 0xF1. The 85 signs
  // run past column 80, so five land on the next row. After "here" from column 20 the cursor is at
  // column 24; two up and three left put ^ at (21, 8).
  std::string art = "\x1b[1;31mBold\x1b[0m \x1b[5;44mblink\x1b[7mINV\x1b[0m\r\n" + std::string(85, '=') +
                    "\r\n\x1b[10;20H\x1b[32mhere\x1b[2A\x1b[3D^";
  Screen out = bytes_of(art);
  // 0x1A ends the art, so the record behind it is not drawn as text.
  out.push_back(0x1A);
  Screen record(128, ' ');
  std::copy_n("SAUCE00", 7, record.begin());
  record[94] = 1;   // Character
  record[95] = 1;   // ANSi
  record[96] = 80;  // columns
  record[97] = 0;
  // The record was filled with spaces, so these number fields must be zeroed; a space left in a
  // one-byte field would read as 32.
  for (int i = 98; i < 106; ++i) record[i] = 0;
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// The screen that art gives, cell for cell as the readers' tests have it.
Screen expected_hand_made() {
  // 80 x 25 cells of two bytes, character then attribute. Cells the art never reaches must stay
  // blanks in attribute 7.
  Screen s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = ' ';
    s[i * 2 + 1] = 7;
  }
  auto put = [&s](int col, int row, const std::string& text, uint8_t attr) {
    for (char c : text) set_cell(s, col++, row, static_cast<uint8_t>(c), attr);
  };
  put(1, 1, "Bold", 0x0C);
  put(5, 1, " ", 0x07);
  put(6, 1, "blink", 0x97);
  put(11, 1, "INV", 0xF1);
  put(1, 2, std::string(80, '='), 0x07);
  put(1, 3, "=====", 0x07);
  put(20, 10, "here", 0x02);
  put(21, 8, "^", 0x02);
  return s;
}

Screen xbin_of(const Screen& cells) {
  // Width 80 and height 25, low byte first, then font height 16 and no flags, so no palette, font
  // or packing comes between these 11 bytes and the cells.
  const uint8_t header[] = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0};
  Screen out(sizeof header + cells.size());
  std::copy(std::begin(header), std::end(header), out.begin());
  std::copy(cells.begin(), cells.end(), out.begin() + sizeof header);
  return out;
}

// The document with the pointer's mark left out.

TEST(ArtInEditor, TheCommandLineOpensAnsiArtAndF2EnterWritesItsBinName) {
  WorkDir dir;
  Screen art = hand_made_ansi();
  write_file("art.ans", art);
  Result r = run({"art.ans"}, Script().key(kF2).key(kEnter));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_STREQ(file_name.name(), "art.bin");
  EXPECT_EQ(read_file("art.bin"), expected_hand_made()) << "no question stood between Enter and the save";
  EXPECT_EQ(read_file("art.ans"), art);
  // The exact set also catches a stray file, such as one with .bin added after the art's own
  // ending.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"art.ans", "art.bin"}));
}

TEST(ArtInEditor, TheArtIsOnTheScreenAndItsBinNameInTheSaveWindow) {
  WorkDir dir;
  write_file("art.ans", hand_made_ansi());
  run({"art.ans"}, Script());
  Screen doc = document();
  EXPECT_EQ(doc, expected_hand_made());
  // No Enter follows F2, so this run stops with the save window open and nothing may be on disk
  // yet.
  run({"art.ans"}, Script().key(kF2));
  // Columns 31 to 64 are 34 cells, 7 for the name and 27 blanks, so leftovers of a longer name
  // would show.
  EXPECT_EQ(row_text(11, 31, 64), "art.bin" + std::string(27, ' '));
  EXPECT_EQ(dir.names(), (std::set<std::string>{"art.ans"}));
}

TEST(ArtInEditor, F3OpensXBinByWhatItHolds) {
  WorkDir dir;
  Screen cells = pattern(4);
  // The XBin mark tells it, whatever the name.
  write_file("pic.dat", xbin_of(cells));
  // The first document is made from another seed than the art, so finding the art's cells
  // afterwards shows that F3 replaced it.
  write_file("doc.bin", pattern(1));
  Result r = run({"doc.bin"}, Script().key(kF3).text("pic.dat").key(kEnter));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(document(), cells);
  EXPECT_STREQ(file_name.name(), "pic.bin");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"doc.bin", "pic.dat"}));
}

TEST(ArtInEditor, F3ThenF2EnterWritesTheBinNameAndLeavesTheArt) {
  WorkDir dir;
  Screen cells = pattern(6);
  Screen xb = xbin_of(cells);
  write_file("pic.xb", xb);
  write_file("doc.bin", pattern(1));
  run({"doc.bin"}, Script().key(kF3).text("pic.xb").key(kEnter).key(kF2).key(kEnter));
  // The save holds the bare 4000 bytes of cells, without the XBin header.
  EXPECT_EQ(read_file("pic.bin"), cells);
  EXPECT_EQ(read_file("pic.xb"), xb);
  EXPECT_EQ(read_file("doc.bin"), pattern(1));
}

// How the file's bytes are made from the same 4000 bytes of cells: alone, with 0x1A and a 128-byte
// record behind them (4129 bytes), or with the 11-byte header in front (4011).
enum class Held { Screen, WithRecord, XBin };

struct NameCase {
  const char* name;
  const char* file;
  Held held;  // a screen, the same with a SAUCE record after it, or as XBin
  const char* document;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class ArtName : public ::testing::TestWithParam<NameCase> {};

Screen with_record(const Screen& screen) {
  Screen out = screen;
  out.push_back(0x1A);
  Screen record(128, 0);
  std::copy_n("SAUCE00", 7, record.begin());
  record[94] = 5;   // BinaryText
  // For this data type the file type byte holds half the width: 40 x 2 = 80.
  record[95] = 40;  // 80 columns
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// Whatever the cells are wrapped in, the document must be the same screen; the last check shows
// that opening leaves the file itself unchanged.
TEST_P(ArtName, IsTheDocumentsName) {
  const NameCase& c = GetParam();
  WorkDir dir;
  std::filesystem::create_directory("d.x");
  Screen screen = pattern(2);
  Screen file = c.held == Held::Screen ? screen : c.held == Held::XBin ? xbin_of(screen) : with_record(screen);
  write_file(c.file, file);
  Result r = run({c.file}, Script());
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_STREQ(file_name.name(), c.document);
  EXPECT_EQ(document(), screen);
  EXPECT_EQ(read_file(c.file), file);
}

// Where art already ends in .bin, swapping the ending would give the art's own name and a save
// would overwrite it, so .screen goes in between: pic.bin becomes pic.screen.bin. A plain screen
// in doc.bin is the document itself and keeps its name.
INSTANTIATE_TEST_SUITE_P(
    Names, ArtName,
    ::testing::Values(NameCase{"AScreenKeepsItsName", "doc.bin", Held::Screen, "doc.bin"},
                      NameCase{"AnsEndingInAnyCase", "ART.ANS", Held::WithRecord, "ART.bin"},
                      NameCase{"XbEnding", "art.xb", Held::XBin, "art.bin"},
                      NameCase{"NoEnding", "art", Held::WithRecord, "art.bin"},
                      NameCase{"ADotInAFolderIsNoEnding", "d.x/art", Held::WithRecord, "d.x/art.bin"},
                      NameCase{"ALeadingDotIsNoEnding", ".art", Held::WithRecord, ".art.bin"},
                      NameCase{"OnlyTheLastEndingGoes", "art.v2.ans", Held::XBin, "art.v2.bin"},
                      NameCase{"BinArtGetsAnotherName", "pic.bin", Held::WithRecord, "pic.screen.bin"},
                      NameCase{"BinArtInAnyCaseToo", "Pic.BIN", Held::WithRecord, "Pic.screen.bin"}));

TEST(ArtInEditor, ArtThatCantBeReadIsNotOpened) {
  WorkDir dir;
  // Named as XBin but without its mark.
  write_file("bad.xb", pattern(3));
  Result r = run({"bad.xb"}, Script());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Please check file bad.xb, I can't load it!"), std::string::npos) << r.out;
  EXPECT_EQ(dir.names(), (std::set<std::string>{"bad.xb"}));
}

TEST(ArtInEditor, F3OnArtThatCantBeReadKeepsTheDocumentAndItsName) {
  WorkDir dir;
  write_file("doc.bin", pattern(1));
  // An XBin whose header is cut short.
  Screen cut = xbin_of(pattern(5));
  // Nine bytes keep the mark, width and height but lose the font height and flags, so the file
  // still looks like XBin while its header is incomplete.
  cut.resize(9);
  write_file("cut.xb", cut);
  run({"doc.bin"}, Script().key(kF3).text("cut.xb").key(kEnter));
  bool told = false;
  for (int row = 1; row <= 25; ++row)
    told = told || row_text(row).find("The file cut.xb could not be loaded!") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_STREQ(file_name.name(), "doc.bin");
}

TEST(ArtInEditor, AnXBinCutShortOpensWithTheCellsItHas) {
  WorkDir dir;
  Screen cells = pattern(5);
  // Ten rows and a half, then the data stops in the middle of a cell.
  Screen cut = xbin_of(cells);
  // The header's 11 bytes, ten rows of 160, then 81 more: 40 whole cells and the character byte of
  // the next.
  cut.resize(11 + 10 * 160 + 81);
  write_file("cut.xb", cut);
  write_file("doc.bin", pattern(1));
  Screen want = cells;
  // Blanks start at byte 1680, the 41st cell of row 11. The half cell there is dropped whole; its
  // character is not shown with a made-up attribute.
  for (size_t i = 10 * 160 + 80; i < want.size(); i += 2) {
    want[i] = ' ';
    want[i + 1] = 7;
  }
  Result r = run({"cut.xb"}, Script());
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(document(), want);
  EXPECT_STREQ(file_name.name(), "cut.bin");
  // Opening by F3 must give the same screen and name as the command line did.
  run({"doc.bin"}, Script().key(kF3).text("cut.xb").key(kEnter));
  EXPECT_EQ(document(), want);
  EXPECT_STREQ(file_name.name(), "cut.bin");
}

}  // namespace
