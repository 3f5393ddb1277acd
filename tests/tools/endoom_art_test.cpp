// endoom import and export of art, as a user runs them: round trips through
// ANSI and XBin on the freedoom screens and on a screen of every value, the
// XBin written byte for byte, hand-made art read to the expected cells, what
// is said on standard error, and bad input refused with nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

// Runs the endoom command on small files in a scratch directory and compares exit status, standard
// error and output bytes with values worked out by hand. Inputs are built from put_text, sauce and
// operator+ or from shared screens, written to the directory, then named to the tool by relative
// path. EndoomArt holds the directory and environment for one test, and EndoomArtFailure reuses it
// for tables of refused commands. Steps within a test depend on their order, since an export or
// import leaves the file the next step reads, and an existing output is refused without --force.
const std::string kFreedoom[] = {"/usr/share/games/doom/freedoom1.wad", "/usr/share/games/doom/freedoom2.wad"};

// Writes text into the screen in place, with col and row counted from 1. A cell is two bytes,
// character then attribute, so column 20 of row 10 starts at (9 * 80 + 19) * 2 = 1478. There is no
// bounds check, and text running past column 80 goes on in the next row, so the caller must keep
// it inside the 4000 bytes.
void put_text(Bytes& s, int col, int row, const std::string& text, uint8_t attr) {
  for (char c : text) {
    size_t at = static_cast<size_t>((row - 1) * 80 + col - 1) * 2;
    s[at] = static_cast<uint8_t>(c);
    s[at + 1] = attr;
    ++col;
  }
}

// A SAUCE record with an EOF byte before it.
Bytes sauce(uint8_t data_type, uint8_t file_type, unsigned tinfo1, uint8_t flags) {
  // Fields that are not set below stay spaces, among them title, author, date and the file size at
  // bytes 90-93, so an import that passes with this record got by without a true size in it.
  Bytes r(128, ' ');
  std::copy_n("SAUCE00", 7, r.begin());
  r[94] = data_type;
  r[95] = file_type;
  r[96] = static_cast<uint8_t>(tinfo1);
  r[97] = static_cast<uint8_t>(tinfo1 >> 8);
  // Clears the other size fields, the comment count and the flags byte, so the flags must be
  // stored after this. The 22 bytes from 106 on stay spaces.
  std::fill(r.begin() + 98, r.begin() + 106, 0);
  r[105] = flags;
  // Goes in last because it shifts the record by one: inserted earlier, it would put the offsets
  // above off by one. The result is 129 bytes.
  r.insert(r.begin(), 0x1A);
  return r;
}

// The left side is taken by value, so header or art can be joined to several tails and stay
// unchanged itself.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class EndoomArt : public EndoomInDir {
 protected:
  // The base SetUp has to come first, as it prepares what this one adds to. The fixed time decides
  // the date in the SAUCE record, which the XBin test compares as text; with the real clock that
  // check would fail from one day to the next.
  void SetUp() override {
    EndoomInDir::SetUp();
    here.env = {{"SOURCE_DATE_EPOCH", "1700000000"}};
  }
  // Runs and expects success with exactly these lines on standard error.
  void expect_done(const std::vector<std::string>& args, const std::string& err = "") {
    // The default err is empty, so a call without it also demands that the tool warns of nothing.
    // Both checks are non-fatal: after a failure the test goes on, and later lines may fail for
    // want of the file.
    Result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, err);
  }
};

// The strings are matched as they are laid out: the one with a newline and six spaces also fixes
// where the help text wraps, so rewrapping the help means changing it here.
TEST_F(EndoomArt, HelpTellsOfImportAndXBin) {
  Result r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* line : {"endoom import ART -o SCREEN.bin [--row N] [--bright-backgrounds dark|blink]",
                           "endoom export FILE -o OUT.ans|OUT.xb", "when OUT ends in .xb, as XBin",
                           "--bright-backgrounds dark (the default)",
                           "a .bin without SAUCE is a\n      4000-byte screen", "export says how many"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

// ---- round trips -------------------------------------------------------------

TEST_F(EndoomArt, FreedoomScreensComeBackTheSameThroughAnsiAndXBin) {
  for (const std::string& wad : kFreedoom) {
    // A skip leaves the whole test, not just this round: without the first WAD the second is not
    // tried, and without the second the test counts as skipped although the first was checked.
    if (access(wad.c_str(), R_OK) != 0) GTEST_SKIP() << wad << " is missing (apt-get install freedoom)";
    SCOPED_TRACE(wad);
    // Both rounds use the same file names, and export and import refuse to replace a file without
    // --force, so the second round needs an empty directory.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directory(dir.path());
    expect_done({"extract", wad, "-o", "s.bin"});
    Bytes s = read_file(dir / "s.bin");
    // Fatal, because a wrong size here would make the round trips below meaningless.
    ASSERT_EQ(s.size(), 4000u);
    for (const char* art : {"s.ans", "s.xb"}) {
      SCOPED_TRACE(art);
      expect_done({"export", "s.bin", "-o", art});
      // The art's full name is kept in the output, s.ans.bin and s.xb.bin, so the two imports
      // don't collide.
      expect_done({"import", art, "-o", std::string(art) + ".bin"});
      EXPECT_EQ(read_file(dir / (std::string(art) + ".bin")), s);
    }
  }
}

// XBin stores character and attribute bytes as they are, so unlike ANSI it owes back even control
// characters, with nothing said on standard error.
TEST_F(EndoomArt, EveryCharacterAndAttributeComesBackTheSameThroughXBin) {
  Bytes s = all_values_screen();
  write_file(dir / "s.bin", s);
  expect_done({"export", "s.bin", "-o", "s.xb"});
  expect_done({"import", "s.xb", "-o", "t.bin"});
  EXPECT_EQ(read_file(dir / "t.bin"), s);
}

TEST_F(EndoomArt, ThroughAnsiOnlyTheBytesViewersActOnComeBackAsTheirLookAlikes) {
  Bytes s = all_values_screen();
  write_file(dir / "s.bin", s);
  expect_done({"export", "s.bin", "-o", "s.ans"},
              "endoom: s.ans: 64 cells hold a byte that ANSI viewers act on (0, 7, 8, 9, 10, 13, 26, 27), written as "
              "its look-alike glyph\n");
  expect_done({"import", "s.ans", "-o", "t.bin"});
  Bytes want = s;
  int changed = 0;
  // Steps over character bytes only; attributes must come back untouched. The change is counted
  // before the byte is overwritten, since afterwards there would be nothing left to compare with.
  // The total ties the 64 in the tool's message to the screen itself.
  for (size_t i = 0; i < want.size(); i += 2) {
    changed += look_alike(want[i]) != want[i];
    want[i] = look_alike(want[i]);
  }
  EXPECT_EQ(changed, 64);
  EXPECT_EQ(read_file(dir / "t.bin"), want);
}

// ---- the XBin written ------------------------------------------------------------

TEST_F(EndoomArt, ExportToXbWritesAPlainXBinWithASauceRecord) {
  Bytes s = all_values_screen();
  write_file(dir / "s.bin", s);
  // The upper-case ending shows that the choice of XBin ignores case.
  Result r = run({"export", "s.bin", "-o", "S.XB", "--title", "Exit", "--author", "Me", "--group", "Us"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote S.XB\n");
  EXPECT_EQ(r.err, "") << "XBin changes no cell";
  Bytes file = read_file(dir / "S.XB");
  // Header, cells, EOF byte and SAUCE record, 4140 bytes in all. Fatal, because the checks below
  // index into the file at fixed offsets.
  ASSERT_EQ(file.size(), 11u + 4000 + 1 + 128);
  // After the mark and its EOF byte come width 80 and height 25, low byte first, then font height
  // 16 and flags 0: no palette, no font, no compression.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 11), (Bytes{'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0}));
  EXPECT_EQ(Bytes(file.begin() + 11, file.begin() + 4011), s);
  EXPECT_EQ(file[4011], 0x1A);
  Bytes rec(file.begin() + 4012, file.end());
  EXPECT_EQ(std::string(rec.begin(), rec.begin() + 7), "SAUCE00");
  EXPECT_EQ(std::string(rec.begin() + 7, rec.begin() + 42), "Exit" + std::string(31, ' '));
  EXPECT_EQ(std::string(rec.begin() + 42, rec.begin() + 62), "Me" + std::string(18, ' '));
  EXPECT_EQ(std::string(rec.begin() + 62, rec.begin() + 82), "Us" + std::string(18, ' '));
  EXPECT_EQ(std::string(rec.begin() + 82, rec.begin() + 90), "20231114");
  // The size counts header and cells but neither the EOF byte nor the record: 11 + 4000 = 4011 =
  // 0x0FAB, stored low byte first.
  EXPECT_EQ(Bytes(rec.begin() + 90, rec.begin() + 94), (Bytes{0xAB, 0x0F, 0, 0})) << "4011 bytes of XBin";
  EXPECT_EQ(rec[94], 6) << "DataType XBin";
  EXPECT_EQ(Bytes(rec.begin() + 95, rec.end()), Bytes(33, 0)) << "FileType, TInfo, comments, TFlags, TInfoS";
}

TEST_F(EndoomArt, ExportToAnyOtherNameIsAnsi) {
  write_file(dir / "s.bin", screen(1));
  // Near misses of the .xb ending: a longer one that begins with it, and a name that is just those
  // letters without a dot.
  for (const char* name : {"s.ANS", "s.txt", "s.xbin", "xb"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run({"export", "s.bin", "-o", name}).status, 0);
    Bytes file = read_file(dir / name);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "\x1b[s");
    // The record is the last 128 bytes whatever the length of the ANSI before it, so it is found
    // from the end.
    EXPECT_EQ((file.end() - 128)[94], 1) << "DataType Character";
  }
}

TEST_F(EndoomArt, ExportSaysNothingWhenNoCellChangesAndCountsOne) {
  Bytes s = blank_screen();
  write_file(dir / "plain.bin", s);
  expect_done({"export", "plain.bin", "-o", "plain.ans"});
  // The character byte of cell 41, column 42 of the first row. One such cell also checks the
  // singular wording of the message.
  s[2 * 41] = 27;
  write_file(dir / "one.bin", s);
  expect_done({"export", "one.bin", "-o", "one.ans"},
              "endoom: one.ans: 1 cell holds a byte that ANSI viewers act on (0, 7, 8, 9, 10, 13, 26, 27), written as "
              "its look-alike glyph\n");
}

// ---- hand-made art -------------------------------------------------------------

// Bold, blink, inverse, cursor moves, an 85-character line, a SAUCE record.
TEST_F(EndoomArt, HandMadeAnsiImportsToTheExpectedCells) {
  // The 85 signs wrap after column 80, five of them landing on row 3. "here" starts at row 10,
  // column 20 and leaves the cursor at column 24; two up and three left put "^" at row 8, column
  // 21.
  std::string art = "\x1b[1;31mBold\x1b[0m \x1b[5;44mblink\x1b[7mINV\x1b[0m\r\n" + std::string(85, '=') +
                    "\r\n\x1b[10;20H\x1b[32mhere\x1b[2A\x1b[3D^\x1b[25;75H\x1b[1;5;7;36;41mend";
  write_file(dir / "art.ans", bytes_of(art) + sauce(1, 1, 80, 0));
  Result r = run({"import", "art.ans", "-o", "art.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote art.bin\n");
  EXPECT_EQ(r.err, "");
  Bytes want = blank_screen();
  // ANSI and the screen number colours differently: ANSI red is 1 but attribute red is 4, and bold
  // adds 8, giving 0x0C.
  put_text(want, 1, 1, "Bold", 0x0C);
  // Blink 0x80, blue background 0x10 and the default grey 7. The record's flags are 0, so code 5
  // means blink here, not a bright background.
  put_text(want, 6, 1, "blink", 0x97);
  // Inverse swaps the two colours and leaves blink alone: blue 1 on grey 7 with 0x80 is 0xF1. The
  // space before "blink" took column 5, hence columns 6 and 11.
  put_text(want, 11, 1, "INV", 0xF1);
  put_text(want, 1, 2, std::string(80, '='), 0x07);
  put_text(want, 1, 3, "=====", 0x07);
  put_text(want, 20, 10, "here", 0x02);
  put_text(want, 21, 8, "^", 0x02);
  // Inverse of bright cyan on red, blinking: bright red on cyan.
  put_text(want, 75, 25, "end", 0xBC);
  EXPECT_EQ(read_file(dir / "art.bin"), want);
}

TEST_F(EndoomArt, WhatWasLeftOutOrChangedIsSaidOnStandardError) {
  // 160 columns, iCE, 40 rows of which the first holds 37 bright backgrounds.
  std::string art = "\x1b[5;44m" + std::string(37, '#') + "\x1b[0m";
  for (int row = 2; row <= 40; ++row) art += "\x1b[" + std::to_string(row) + ";1H" + std::to_string(row);
  // One character in the last column, beyond the 80 that a screen takes.
  art += "\x1b[1;160HZ";
  write_file(dir / "big.ans", bytes_of(art) + sauce(1, 1, 160, 1));
  Result r = run({"import", "big.ans", "-o", "big.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "endoom: big.ans: rows 26-40 not taken\n"
            "endoom: big.ans: columns 81-160 not taken\n"
            "endoom: big.ans: 37 cells had bright backgrounds, made dark\n");
  Bytes want = blank_screen();
  // With the iCE flag, code 5 makes blue background 1 into 9. The default, dark, drops the bright
  // bit and keeps grey on blue, 0x17.
  put_text(want, 1, 1, std::string(37, '#'), 0x17);
  for (int row = 2; row <= 25; ++row) put_text(want, 1, row, std::to_string(row), 0x07);
  EXPECT_EQ(read_file(dir / "big.bin"), want);

  // Starting at row 3, the 25 rows taken are 3-27, so rows are left out on both sides. The bright
  // cells are all in row 1, so no note about them may appear despite the blink option.
  r = run({"import", "big.ans", "-o", "blink.bin", "--bright-backgrounds", "blink", "--row=3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "endoom: big.ans: rows 1-2 not taken\n"
            "endoom: big.ans: rows 28-40 not taken\n"
            "endoom: big.ans: columns 81-160 not taken\n");
  want = blank_screen();
  for (int row = 3; row <= 27; ++row) put_text(want, 1, row - 2, std::to_string(row), 0x07);
  EXPECT_EQ(read_file(dir / "blink.bin"), want);

  r = run({"import", "big.ans", "-o", "blink1.bin", "--bright-backgrounds=blink"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("endoom: big.ans: 37 cells had bright backgrounds, made dark and blinking\n"), std::string::npos)
      << r.err;
  // Byte 1 is the first cell's attribute: with blink, the bright bit stays as bit 7, so 0x17
  // becomes 0x97.
  EXPECT_EQ(read_file(dir / "blink1.bin")[1], 0x97);
}

// Plain and compressed, the data stopping early: the cells there are, the
// rest blank, and the note with the others.
TEST_F(EndoomArt, AnXBinCutShortKeepsTheCellsItHasWithANote) {
  Bytes header = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0};
  Bytes s = all_values_screen();
  // An odd length on purpose: 3001 bytes are 1500 whole cells and a character without its
  // attribute, which must not become a cell.
  write_file(dir / "cut.xb", header + Bytes(s.begin(), s.begin() + 3001));
  Result r = run({"import", "cut.xb", "-o", "cut.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "endoom: cut.xb: the XBin's picture data stops after 1500 of its 2000 cells, the rest are blank\n");
  Bytes want = blank_screen();
  std::copy_n(s.begin(), 3000, want.begin());
  EXPECT_EQ(read_file(dir / "cut.bin"), want);

  // 120 columns: two runs of 'r' in attribute 0x1E fill columns 1-100, a
  // run of six plain cells stops after one.
  Bytes packed = header;
  // Flag 0x04 marks the data as compressed. With the width raised to 120, the picture claims 120 *
  // 25 = 3000 cells.
  packed[10] = 0x04;
  packed[5] = 120;
  // In a run's first byte the top two bits say what repeats, 11 being character and attribute
  // together, and the low six hold the length less one. A run is thus at most 64 cells, so 100
  // takes two: 0xFF and 0xE3.
  for (uint8_t length : {64, 36}) packed = packed + Bytes{static_cast<uint8_t>(0xC0 | (length - 1)), 'r', 0x1E};
  // Top bits 00 and count 5 announce six separate cells, but only one pair follows. That makes 101
  // cells, all in the first row, and the columns left out end at 101, the last one drawn, not at
  // 120.
  packed = packed + Bytes{0x05, 'a', 7};
  write_file(dir / "packed.xb", packed);
  r = run({"import", "packed.xb", "-o", "packed.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "endoom: packed.xb: the XBin's picture data stops after 101 of its 3000 cells, the rest are blank\n"
            "endoom: packed.xb: columns 81-101 not taken\n");
  want = blank_screen();
  put_text(want, 1, 1, std::string(80, 'r'), 0x1E);
  EXPECT_EQ(read_file(dir / "packed.bin"), want);
}

TEST_F(EndoomArt, BinaryTextWithARecordBecomesAnExactScreen) {
  Bytes s = all_values_screen();
  // For DataType 5, binary text, the FileType is half the width, so 40 means 80 columns. The 129
  // bytes added make the file longer than a screen, so the import has to leave them out of the
  // cells.
  write_file(dir / "pic.bin", s + sauce(5, 40, 0, 0));
  expect_done({"import", "pic.bin", "-o", "exact.bin"});
  EXPECT_EQ(read_file(dir / "exact.bin"), s);
}

TEST_F(EndoomArt, ForceReplacesAnExistingOutput) {
  write_file(dir / "art.ans", bytes_of("hi"));
  // Shorter than a screen and different in content, so the comparison below shows the file was
  // replaced as a whole.
  write_file(dir / "out.bin", bytes_of("old"));
  expect_done({"import", "art.ans", "-o", "out.bin", "--force"});
  Bytes want = blank_screen();
  put_text(want, 1, 1, "hi", 7);
  EXPECT_EQ(read_file(dir / "out.bin"), want);
}

// ---- bad input: its status, a message, nothing written ------------------------

class EndoomArtFailure : public EndoomArt, public ::testing::WithParamInterface<FailCase> {};

// Writes the full set of inputs for each case, so a table entry can name whichever it needs. Each
// file should have just the one fault its case is about, otherwise a different message could come
// first.
TEST_P(EndoomArtFailure, GivesItsStatusAMessageAndWritesNothing) {
  const FailCase& c = GetParam();
  Bytes xb = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0};
  write_file(dir / "empty.ans", Bytes{});
  // Colour, line break and clear draw no cell, and the text after Ctrl-Z doesn't count. The
  // literal is split because "a" is a hex digit and would otherwise be read as part of the \x1a
  // escape.
  write_file(dir / "nothing.ans", bytes_of("\x1b[1;31m\r\n\x1b[2J\x1a"
                                            "after the end"));
  write_file(dir / "cut.xb", Bytes(xb.begin(), xb.begin() + 10));
  // One byte is half a cell. A file cut after at least one whole cell is imported with a note;
  // with none it is refused.
  write_file(dir / "nocell.xb", xb + Bytes{7});
  Bytes zero = xb;
  // The high byte of the width is already 0, so clearing the low one makes it zero. The 4000 bytes
  // of data leave the width as the fault.
  zero[5] = 0;
  write_file(dir / "zero.xb", zero + Bytes(4000, 7));
  Bytes wide = xb;
  // 0x10 asks for 512 characters and 0x02 says a font is included. The font's 2 * 16 * 256 = 8192
  // bytes and the cells are all there, so the refusal is not for missing data.
  wide[10] = 0x10 | 0x02;
  write_file(dir / "wide.xb", wide + Bytes(2 * 16 * 256 + 4000, 7));
  write_file(dir / "short.bin", Bytes(3999, 7));
  write_file(dir / "art.ans", bytes_of("art"));
  write_file(dir / "taken.bin", bytes_of("keep me"));
  write_file(dir / "pic.bin", screen(1));
  // Screen bytes under an .xb name, to show that the mark at the start is required.
  write_file(dir / "plain.xb", screen(1));
  write_file(dir / "sound.ans", Bytes(100, 1) + sauce(4, 0, 0, 0));
  std::filesystem::create_directory(dir.path() / "folder");
  expect_refused(c.args, c.status, c.message);
}

// Cases where the command line is sound but a file is not. Row 2 asks for 25 rows, hence "rows
// 2-26" in its message. The control character in a name must come out as visible text, not be sent
// to the terminal, and --force replaces files but not folders.
INSTANTIATE_TEST_SUITE_P(
    Files, EndoomArtFailure,
    ::testing::Values(
        FailCase{"Empty", {"import", "empty.ans", "-o", "o.bin"}, kFiles, "'empty.ans': the file is empty"},
        FailCase{"NoCellBeforeCtrlZ",
                 {"import", "nothing.ans", "-o", "o.bin"},
                 kFiles,
                 "'nothing.ans': the picture draws no character before its end"},
        FailCase{"XBinHeaderCutShort",
                 {"import", "cut.xb", "-o", "o.bin"},
                 kFiles,
                 "'cut.xb': the XBin header is cut short"},
        FailCase{"XBinWithoutACellOfData",
                 {"import", "nocell.xb", "-o", "o.bin"},
                 kFiles,
                 "'nocell.xb': the XBin's picture data stops after 0 of its 2000 cells"},
        FailCase{"WidthZero", {"import", "zero.xb", "-o", "o.bin"}, kFiles, "'zero.xb': the XBin is 0 columns wide"},
        FailCase{"FiveHundredTwelveCharacters",
                 {"import", "wide.xb", "-o", "o.bin"},
                 kFiles,
                 "'wide.xb': a 512-character XBin can't be a text screen"},
        FailCase{"NotXBin",
                 {"import", "plain.xb", "-o", "o.bin"},
                 kFiles,
                 "'plain.xb': not XBin: it does not start with the XBIN mark"},
        FailCase{"ABinOfAnotherSize",
                 {"import", "short.bin", "-o", "o.bin"},
                 kFiles,
                 "'short.bin': a screen is exactly 4000 bytes, this file has 3999"},
        FailCase{"NotTextArt",
                 {"import", "sound.ans", "-o", "o.bin"},
                 kFiles,
                 "its SAUCE record says it is not text art but audio (DataType 4)"},
        FailCase{"RowPastThePicture",
                 {"import", "art.ans", "-o", "o.bin", "--row", "2"},
                 kFiles,
                 "none of the picture's cells falls on rows 2-26, columns 1-80 (it has 1 row)"},
        FailCase{"Missing", {"import", "nothere.ans", "-o", "o.bin"}, kFiles, "'nothere.ans': no such file"},
        FailCase{"MissingWithAControlInItsName",
                 {"import", "a\x1b[2Jb.ans", "-o", "o.bin"},
                 kFiles,
                 "'a\\x1B[2Jb.ans': no such file"},
        FailCase{"AFolder", {"import", "folder", "-o", "o.bin"}, kFiles, "'folder': not a regular file"},
        FailCase{"OverAFile",
                 {"import", "art.ans", "-o", "taken.bin"},
                 kFiles,
                 "'taken.bin' already exists (use --force to replace it)"},
        FailCase{"IntoAMissingFolder",
                 {"import", "art.ans", "-o", "no/such/o.bin"},
                 kFiles,
                 "'no/such/o.bin': cannot be created"},
        FailCase{"ExportOverAFile", {"export", "pic.bin", "-o", "taken.bin"}, kFiles, "already exists"},
        FailCase{"ExportOverAFolder",
                 {"export", "pic.bin", "-o", "folder", "--force"},
                 kFiles,
                 "'folder': not a regular file"}),
    [](const auto& p) { return std::string(p.param.name); });

// Cases refused for their arguments alone, with their own exit status. The "-1" has to be read as
// the value of --row, not as another option, and the long number is beyond 64 bits, so an overflow
// must be refused too rather than wrap to some valid row.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, EndoomArtFailure,
    ::testing::Values(
        FailCase{"WithoutOutput", {"import", "art.ans"}, kCommandLine, "import: missing -o"},
        FailCase{"WithoutArt", {"import", "-o", "o.bin"}, kCommandLine, "import: missing arguments"},
        FailCase{
            "TwoArts", {"import", "art.ans", "pic.bin", "-o", "o.bin"}, kCommandLine, "import: too many arguments"},
        FailCase{"RowZero",
                 {"import", "art.ans", "-o", "o.bin", "--row", "0"},
                 kCommandLine,
                 "--row takes a row of the picture, from 1 (not '0')"},
        FailCase{"RowNotANumber",
                 {"import", "art.ans", "-o", "o.bin", "--row=2x"},
                 kCommandLine,
                 "--row takes a row of the picture, from 1 (not '2x')"},
        FailCase{"RowWithoutValue", {"import", "art.ans", "-o", "o.bin", "--row"}, kCommandLine, "--row needs a value"},
        FailCase{"RowHuge",
                 {"import", "art.ans", "-o", "o.bin", "--row", "99999999999999999999"},
                 kCommandLine,
                 "--row takes a row"},
        // The command line is looked at before any file.
        FailCase{"BadRowWithAMissingFile",
                 {"import", "nothere.ans", "-o", "o.bin", "--row", "-1"},
                 kCommandLine,
                 "--row takes a row"},
        FailCase{"BrightBackgroundsNeitherWay",
                 {"import", "art.ans", "-o", "o.bin", "--bright-backgrounds", "bright"},
                 kCommandLine,
                 "--bright-backgrounds takes dark or blink (not 'bright')"},
        FailCase{"RowForExport",
                 {"export", "pic.bin", "-o", "o.xb", "--row", "2"},
                 kCommandLine,
                 "export takes no --row or --bright-backgrounds"},
        FailCase{"BrightBackgroundsForShow",
                 {"show", "pic.bin", "--bright-backgrounds", "dark"},
                 kCommandLine,
                 "show takes no --row or --bright-backgrounds"},
        FailCase{"TitleForImport",
                 {"import", "art.ans", "-o", "o.bin", "--title", "x"},
                 kCommandLine,
                 "import takes no --title"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tools_test
