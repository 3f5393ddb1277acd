// XBin, binary text and the SAUCE record read into a screen: the header,
// palettes, fonts, compressed and plain data, every DataType, what is
// refused and why.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "art/art_import.h"
#include "vga/palette.h"

namespace {

using Bytes = std::vector<uint8_t>;
using art::BrightBackgrounds;

// The left operand is taken by value and grown, so chains such as header + palette + data build a
// new vector from left to right and leave the shared constants unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes the low byte first, as the XBin header and the SAUCE record store their numbers: 160 at
// offset 5 becomes 0xA0, 0x00. Both bytes must already exist, so callers size the vector first,
// and bits above the 16th are dropped.
void put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The cases fill this by position: data type, file type, the two TInfo numbers, comment lines,
// flags. So {5, 40, 0, 0, 2, 0} is binary text with FileType 40 and two comment lines, and a last
// value of 1 turns on bright backgrounds in place of blinking.
struct SauceFields {
  uint8_t data_type = 1, file_type = 1;
  uint16_t tinfo1 = 80, tinfo2 = 25;
  uint8_t comments = 0, flags = 0;
};

// The EOF byte, a comment block when asked, and the record.
Bytes sauce(const SauceFields& f) {
  // The end-of-file byte comes before the comment block, not just before the record. It has to
  // stay the first byte of the result, because callers use without_first to get the same record
  // without it.
  Bytes out = {0x1A};
  if (f.comments) {
    // The block is a five-byte mark and 64 bytes for each comment line, so two lines add 5 + 128 =
    // 133 bytes between the art and the record. A reader that took them for art would draw extra
    // cells.
    out = out + bytes_of("COMNT");
    out.resize(out.size() + 64u * f.comments, ' ');
  }
  // The record is 128 bytes with fields at fixed offsets. Filling it with spaces first leaves the
  // text fields blank, and the number fields used here are then written over the spaces.
  Bytes r(128, ' ');
  std::copy_n("SAUCE00", 7, r.begin());
  r[94] = f.data_type;
  r[95] = f.file_type;
  put16(r, 96, f.tinfo1);
  put16(r, 98, f.tinfo2);
  // The two remaining TInfo numbers are zeroed, as the fill would otherwise leave 0x2020 in them.
  put16(r, 100, 0);
  put16(r, 102, 0);
  r[104] = f.comments;
  r[105] = f.flags;
  return out + r;
}

// width x height cells in which neighbours differ; bit 7 set here and there.
Bytes cells(int width, int height, int seed = 0) {
  Bytes out;
  for (int i = 0; i < width * height; ++i) {
    // Both factors are odd, so characters and attributes each run through all 256 values before
    // repeating, and a picture read one cell or one row off doesn't match. With seed 0 the first
    // cell is 1, 2, the second 32, 15, and cell 10 is the first with bit 7 set: 10 * 13 + 2 = 132,
    // or 0x84.
    out.push_back(static_cast<uint8_t>(i * 31 + seed + 1));
    out.push_back(static_cast<uint8_t>(i * 13 + seed * 5 + 2));
  }
  return out;
}

// The 4000 bytes an import of those cells gives: 25 rows from first_row
// (from 0), the first 80 columns, each attribute through `attr`, the blank
// in attribute 7 past the picture.
art::Screen expected(
    const Bytes& data, int width, int height, int first_row,
    const std::function<uint8_t(uint8_t)>& attr = [](uint8_t a) { return a; }) {
  art::Screen out;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      // Two offsets are kept apart: this one counts in rows of 80 on the screen, the one below in
      // rows of the picture's own width. With a width of 100 and first_row 4, the screen's first
      // cell comes from picture cell 400, byte 800.
      size_t at = static_cast<size_t>(row * 80 + col) * 2;
      int from_row = row + first_row;
      // With a width or height of 0 this is false for each cell and the data is never read, which
      // is how ansi_screen gets an empty screen from no data at all.
      if (col < width && from_row < height) {
        size_t from = static_cast<size_t>(from_row * width + col) * 2;
        out[at] = data[from];
        out[at + 1] = attr(data[from + 1]);
      } else {
        out[at] = ' ';
        // The blank's attribute doesn't go through `attr`: a changed palette or darkened
        // backgrounds concern only cells the picture has.
        out[at + 1] = 7;
      }
    }
  }
  return out;
}

// Drops the end-of-file byte from what sauce() returns. The argument must not be empty.
Bytes without_first(const Bytes& b) { return Bytes(b.begin() + 1, b.end()); }

// Bits of the header's last byte. They say which blocks follow the header and how to read the
// cells, and a case sets several by or-ing them: palette, font and compression together are 7.
constexpr uint8_t kPalette = 1, kFont = 2, kCompressed = 4, kIce = 8, k512 = 16;

// Builds the 11-byte header: the mark with its 0x1A, width at 5, height at 7, font height at 9,
// flags at 10. A case must append what its flags announce in the order palette, font, picture
// data, since nothing here checks that the blocks match the flags.
Bytes xbin_header(unsigned width, unsigned height, uint8_t flags, uint8_t font_height = 16) {
  Bytes h = bytes_of("XBIN\x1A");
  h.resize(11);
  put16(h, 5, width);
  put16(h, 7, height);
  h[9] = font_height;
  h[10] = flags;
  return h;
}

// The PC palette in 6-bit VGA values, with some entries replaced.
Bytes palette(const std::vector<std::pair<int, uint32_t>>& replaced = {}) {
  Bytes p;
  for (int i = 0; i < 16; ++i) {
    uint32_t rgb = vga::pc_rgb(i);
    // A replacement takes the place of the standard colour before the scaling below, so both go
    // through the same rounding. If an index is listed twice, the later one wins.
    for (auto [index, colour] : replaced) {
      if (index == i) rgb = colour;
    }
    // Red, green and blue go out in that order, 16 entries of 3 bytes making 48. Each is scaled
    // from 0-255 to 0-63 and rounded down: 0xAA becomes 170 * 63 / 255 = 42, and 0xF0 becomes 59.
    for (int shift : {16, 8, 0}) p.push_back(static_cast<uint8_t>(((rgb >> shift) & 0xFF) * 63 / 255));
  }
  return p;
}

// Runs as XBin writes them: the kind in bits 7-6, the length less one.
Bytes run(int kind, int length, const Bytes& body) {
  // The length must be 1 to 64, as a longer one would spill into the kind's bits. Kind 3 with 64
  // cells gives 0xFF, kind 0 with 3 cells gives 0x02. The body isn't checked against the length,
  // which lets cases build runs that stop early.
  return Bytes{static_cast<uint8_t>(kind << 6 | (length - 1))} + body;
}

// A compressed stream of the cells using every kind of run, some across a
// row's end: runs of plain cells, of one character, of one attribute, of
// one cell.
Bytes compressed_picture(int width, int height, Bytes& plain) {
  // The cells are returned twice, packed as the result and unpacked in `plain`, so the expected
  // screen doesn't depend on the reader under test.
  plain.clear();
  Bytes stream;
  int total = width * height, done = 0, kind = 0;
  while (done < total) {
    // The lengths come out as 1, 8, then 64 until the last run, which is cut to what remains. For
    // 90 x 27 = 2430 cells that is 40 runs, ten of each kind, the last of 53 cells. The fourth run
    // covers cells 73 to 136 and so crosses the first row's end at cell 90.
    int length = std::min(total - done, 1 + (done * 7) % 64);
    uint8_t ch = static_cast<uint8_t>(done * 3 + 1), attr = static_cast<uint8_t>(done * 5 + 2);
    Bytes body;
    // The body's size depends on the kind. For n cells, kind 0 holds n pairs, kind 1 the character
    // and n attributes, kind 2 the attribute and n characters, and kind 3 a single pair. Sums past
    // 255 wrap in the casts, the same way in the body and in `plain`.
    switch (kind) {
      case 0:
        for (int k = 0; k < length; ++k) {
          uint8_t c = static_cast<uint8_t>(ch + k), a = static_cast<uint8_t>(attr + k * 3);
          body = body + Bytes{c, a};
          plain = plain + Bytes{c, a};
        }
        break;
      case 1:
        body.push_back(ch);
        for (int k = 0; k < length; ++k) {
          uint8_t a = static_cast<uint8_t>(attr + k);
          body.push_back(a);
          plain = plain + Bytes{ch, a};
        }
        break;
      case 2:
        body.push_back(attr);
        for (int k = 0; k < length; ++k) {
          uint8_t c = static_cast<uint8_t>(ch + k);
          body.push_back(c);
          plain = plain + Bytes{c, attr};
        }
        break;
      default:
        body = Bytes{ch, attr};
        for (int k = 0; k < length; ++k) plain = plain + Bytes{ch, attr};
        break;
    }
    stream = stream + run(kind, length, body);
    done += length;
    kind = (kind + 1) % 4;
  }
  return stream;
}

// Clears the bright bit of the background and keeps its colour and the foreground: 0x9C becomes
// 0x1C. Passed to expected() where bright backgrounds are to be made dark.
uint8_t dark(uint8_t attr) { return attr & 0x7F; }

// "N cells had bright backgrounds, ..." for the cells with bit 7 set.
std::string bright_note(const Bytes& data, const std::string& what) {
  int n = 0;
  // Starts at 1 and steps by 2 to look at attributes only. The count covers all the data given, so
  // callers pass just the cells that reach the screen. The wording is plural, so cases with a
  // single bright cell spell out their note themselves.
  for (size_t i = 1; i < data.size(); i += 2) n += (data[i] & 0x80) != 0;
  return std::to_string(n) + " cells had bright backgrounds, " + what;
}

// A case that leaves out the last two members expects no notes and uses the default options. The
// first row in the options counts from 1 while expected() counts from 0, so {5, ...} goes with
// expected(..., 4). PrintTo makes a failure show the case's name instead of its bytes.
struct FormatCase {
  const char* name;
  Bytes file;
  const char* file_name;
  art::Screen screen;
  std::vector<std::string> notes = {};
  art::ImportOptions options = {};
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class ArtFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ArtFormat, GivesItsScreen) {
  const FormatCase& c = GetParam();
  art::Imported got = art::import_art(c.file.data(), c.file.size(), c.file_name, c.options);
  // A refused file stops here, before its screen is compared.
  ASSERT_EQ(got.error, "");
  for (size_t i = 0; i < got.screen.size(); ++i) {
    // Stops at the first wrong byte instead of reporting up to 4000 of them. The place is given as
    // column, row from 1: byte 161 is the attribute of cell 1,2.
    ASSERT_EQ(got.screen[i], c.screen[i])
        << (i % 2 ? "attribute" : "character") << " of cell " << i / 2 % 80 + 1 << "," << i / 160 + 1;
  }
  // Notes must match in number, wording and order.
  EXPECT_EQ(got.notes, c.notes);
}

// One picture fills the screen exactly and is 4000 bytes long. The other is larger both ways, so
// that rows and columns are left out, and its seed gives it different bytes.
const Bytes k80x25 = cells(80, 25);
const Bytes k100x30 = cells(100, 30, 3);

// A function because the stream and the cells to expect come from one call. The size is beyond 80
// x 25 both ways, so the reader has to unpack runs whose cells fall partly or wholly off the
// screen and still keep its place.
FormatCase compressed_case() {
  Bytes plain;
  Bytes stream = compressed_picture(90, 27, plain);
  return {"XBinCompressedEveryKindOfRun",
          xbin_header(90, 27, kCompressed) + stream,
          "pic.xb",
          expected(plain, 90, 27, 0),
          {"rows 26-27 not taken", "columns 81-90 not taken"}};
}

// Without kIce, bit 7 means blinking and stays with no note. With it, the same bit is a bright
// background, and a note is due even when the Blink option leaves the byte as it was. A palette
// can also make a background bright: with entries 1 and 2 going to 15 and 4, 0x12 becomes 0xF4 and
// is then darkened to 0x74. Font data is 256 characters of the header's font height, so 8 x 256
// bytes must be passed over before the cells.
INSTANTIATE_TEST_SUITE_P(
    XBin, ArtFormat,
    ::testing::Values(
        FormatCase{"XBin80x25Uncompressed", xbin_header(80, 25, 0) + k80x25, "pic.xb", expected(k80x25, 80, 25, 0)},
        FormatCase{"XBinToldByItsMarkWhateverItsName", xbin_header(80, 25, 0) + k80x25, "pic.ans",
                   expected(k80x25, 80, 25, 0)},
        FormatCase{"XBinWithASauceRecord", xbin_header(80, 25, 0) + k80x25 + sauce({6, 0, 0, 0, 0, 0}), "pic",
                   expected(k80x25, 80, 25, 0)},
        FormatCase{"XBinLargerThanTheScreen",
                   xbin_header(100, 30, 0) + k100x30,
                   "pic.xb",
                   expected(k100x30, 100, 30, 0),
                   {"rows 26-30 not taken", "columns 81-100 not taken"}},
        FormatCase{"XBinFromARow",
                   xbin_header(100, 30, 0) + k100x30,
                   "pic.xb",
                   expected(k100x30, 100, 30, 4),
                   {"rows 1-4 not taken", "row 30 not taken", "columns 81-100 not taken"},
                   {5, BrightBackgrounds::Dark}},
        FormatCase{"XBinSmallerThanTheScreen", xbin_header(3, 2, 0) + cells(3, 2), "pic.xb",
                   expected(cells(3, 2), 3, 2, 0)},
        compressed_case(),
        FormatCase{"XBinStandardPaletteSaysNothing", xbin_header(80, 25, kPalette) + palette() + k80x25, "pic.xb",
                   expected(k80x25, 80, 25, 0)},
        FormatCase{"XBinOwnPaletteToTheNearest",
                   // Entry 1 a near-white, entry 2 a dark red: foreground 1 shows
                   // as 15, background 2 as 4.
                   xbin_header(2, 1, kPalette) + palette({{1, 0xF0F0F0}, {2, 0x900000}}) + Bytes{'a', 0x21, 'b', 0x12},
                   // Background 1 shows as 15, a bright one: made dark.
                   "pic.xb",
                   expected(Bytes{'a', 0x4F, 'b', 0x74}, 2, 1, 0),
                   {"its own palette was mapped to the nearest standard colours",
                    "1 cell had a bright background, made dark"}},
        FormatCase{"XBinFontSkipped",
                   xbin_header(80, 25, kFont, 8) + Bytes(8 * 256, 0x55) + k80x25,
                   "pic.xb",
                   expected(k80x25, 80, 25, 0),
                   {"its own font was skipped (the screen shows the PC's)"}},
        FormatCase{"XBinPaletteAndFontAndCompression",
                   xbin_header(2, 1, kPalette | kFont | kCompressed, 1) + palette() + Bytes(256, 0xAA) +
                       run(3, 2, {'z', 0x1E}),
                   "pic.xb",
                   expected(Bytes{'z', 0x1E, 'z', 0x1E}, 2, 1, 0),
                   {"its own font was skipped (the screen shows the PC's)"}},
        FormatCase{"XBinBlinkingKeepsBit7", xbin_header(2, 1, 0) + Bytes{'a', 0x9C, 'b', 0xF1}, "pic.xb",
                   expected(Bytes{'a', 0x9C, 'b', 0xF1}, 2, 1, 0)},
        FormatCase{"XBinIceMadeDark",
                   xbin_header(80, 25, kIce) + k80x25,
                   "pic.xb",
                   expected(k80x25, 80, 25, 0, dark),
                   {bright_note(k80x25, "made dark")}},
        FormatCase{"XBinIceKeptBlinking",
                   xbin_header(80, 25, kIce) + k80x25,
                   "pic.xb",
                   expected(k80x25, 80, 25, 0),
                   {bright_note(k80x25, "made dark and blinking")},
                   {1, BrightBackgrounds::Blink}},
        FormatCase{"XBinDataPastThePictureIsIgnored",
                   xbin_header(1, 1, kCompressed) + run(3, 64, {'q', 0x2A}) + Bytes{1, 2}, "pic.xb",
                   expected(Bytes{'q', 0x2A}, 1, 1, 0)}));

// n must not exceed the size. The cast makes the offset signed before it is taken from the
// iterator. Cutting 3 bytes from 4000 leaves 3997, which is 1998 whole cells and a lone character
// that doesn't count.
Bytes without_last(const Bytes& b, size_t n) { return Bytes(b.begin(), b.end() - static_cast<long>(n)); }

// The screen with the cells from `from` on (counted along the rows) blank.
art::Screen blank_from(art::Screen s, size_t from) {
  // A cell is two bytes, so blanking starts at twice the cell number. The screen came in by value,
  // so the caller's copy is unchanged.
  for (size_t i = from * 2; i < s.size(); i += 2) {
    s[i] = ' ';
    s[i + 1] = 7;
  }
  return s;
}

// Both numbers count cells of the whole picture, not of the screen. 100 x 30 less 2000 bytes keeps
// 4000 bytes, 2000 of 3000 cells, or 20 full rows. Taken from row 5, those fill 16 rows of the
// screen, hence the 16 * 80 in that case.
std::string cut_note(int done, int cells) {
  return "the XBin's picture data stops after " + std::to_string(done) + " of its " + std::to_string(cells) +
         " cells, the rest are blank";
}

// The header promises 25 rows but the stream holds runs for 10, ending exactly where a run ends,
// so all 800 cells count. Giving expected() a height of 10 makes the rest blank.
FormatCase compressed_cut_case() {
  Bytes plain;
  Bytes stream = compressed_picture(80, 10, plain);
  return {"XBinCompressedCutShortAfterTenRows", xbin_header(80, 25, kCompressed) + stream, "pic.xb",
          expected(plain, 80, 10, 0), {cut_note(800, 2000)}};
}

// Data that stops early: the cells it has, a note, and the notes that come
// after it as for any picture.
INSTANTIATE_TEST_SUITE_P(
    XBinCutShort, ArtFormat,
    ::testing::Values(
        FormatCase{"XBinHalfACellShort",
                   xbin_header(80, 25, 0) + without_last(k80x25, 3),
                   "pic.xb",
                   blank_from(expected(k80x25, 80, 25, 0), 1998),
                   {cut_note(1998, 2000)}},
        FormatCase{"XBinStopsInsideARow",
                   xbin_header(80, 25, 0) + without_last(k80x25, 1000),
                   "pic.xb",
                   blank_from(expected(k80x25, 80, 25, 0), 1500),
                   {cut_note(1500, 2000)}},
        FormatCase{"XBinCutShortFromARow",
                   xbin_header(100, 30, 0) + without_last(k100x30, 2000),
                   "pic.xb",
                   blank_from(expected(k100x30, 100, 30, 4), 16 * 80),
                   {cut_note(2000, 3000), "rows 1-4 not taken", "columns 81-100 not taken"},
                   {5, BrightBackgrounds::Dark}},
        FormatCase{"XBinCutShortWithItsPaletteNoteFirstAndBrightCellsCounted",
                   xbin_header(80, 25, kPalette | kIce) + palette({{3, 0x102030}}) + without_last(k80x25, 2000),
                   "pic.xb",
                   [] {
                     // Entry 3 is near black; bright backgrounds are made dark.
                     auto attr = [](uint8_t a) {
                       // Colours are mapped before the bright bit is dropped, and the order
                       // matters: background 11 isn't entry 3, so it stays and then darkens to 3.
                       // Attribute 0xB3 gives 0x30. Darkening first would turn that background
                       // into 3 and then wrongly into 0.
                       int fg = (a & 0x0F) == 3 ? 0 : a & 0x0F, bg = (a >> 4) == 3 ? 0 : a >> 4;
                       return static_cast<uint8_t>(fg | (bg & 7) << 4);
                     };
                     // 2000 of the 4000 bytes are left, so 1000 cells, and the bright cells are
                     // counted over those bytes only.
                     return blank_from(expected(k80x25, 80, 25, 0, attr), 1000);
                   }(),
                   {"its own palette was mapped to the nearest standard colours", cut_note(1000, 2000),
                    bright_note(Bytes(k80x25.begin(), k80x25.begin() + 2000), "made dark")}},
        FormatCase{"XBinCompressedStopsAfterARun",
                   xbin_header(80, 25, kCompressed) + run(3, 64, {'a', 7}),
                   "pic.xb",
                   [] {
                     Bytes a64;
                     for (int i = 0; i < 64; ++i) a64 = a64 + Bytes{'a', 7};
                     // One run of 64 cells stays within the first row, so it can be described as a
                     // picture 64 wide and 1 high.
                     return expected(a64, 64, 1, 0);
                   }(),
                   {cut_note(64, 2000)}},
        FormatCase{"XBinCompressedStopsInsideARun",
                   xbin_header(80, 25, kCompressed) + run(0, 3, {'a', 7, 'b'}),
                   "pic.xb",
                   expected(Bytes{'a', 7}, 1, 1, 0),
                   {cut_note(1, 2000)}},
        compressed_cut_case()));

// For DataType 5 the FileType is half the width: 40 means 80 columns, 80 means 160. With no record
// the file must be exactly one screen of 4000 bytes. With one, a short last row is fine: ten cells
// are drawn and the rest of the row is blank. DataType 0 says nothing about the kind, so there the
// name decides.
INSTANTIATE_TEST_SUITE_P(BinaryText, ArtFormat,
                         ::testing::Values(FormatCase{"OurOwnScreen", k80x25, "pic.bin", expected(k80x25, 80, 25, 0)},
                                           FormatCase{"OurOwnScreenFromARow",
                                                      k80x25,
                                                      "PIC.BIN",
                                                      expected(k80x25, 80, 25, 2),
                                                      {"rows 1-2 not taken"},
                                                      {3, BrightBackgrounds::Dark}},
                                           FormatCase{"EightyColumnsWithARecord", k80x25 + sauce({5, 40, 0, 0, 0, 0}),
                                                      "pic.bin", expected(k80x25, 80, 25, 0)},
                                           FormatCase{"ARecordWithoutTheEndOfFileByte",
                                                      k80x25 + without_first(sauce({5, 40, 0, 0, 0, 0})), "pic.bin",
                                                      expected(k80x25, 80, 25, 0)},
                                           FormatCase{"ACommentBlockIsNoArt", k80x25 + sauce({5, 40, 0, 0, 2, 0}),
                                                      "pic", expected(k80x25, 80, 25, 0)},
                                           FormatCase{"OneHundredSixtyColumns",
                                                      cells(160, 25) + sauce({5, 80, 0, 0, 0, 0}),
                                                      "wide.bin",
                                                      expected(cells(160, 25), 160, 25, 0),
                                                      {"columns 81-160 not taken"}},
                                           FormatCase{"IceBinaryTextMadeDark",
                                                      k80x25 + sauce({5, 40, 0, 0, 0, 1}),
                                                      "pic.bin",
                                                      expected(k80x25, 80, 25, 0, dark),
                                                      {bright_note(k80x25, "made dark")}},
                                           FormatCase{"AShortLastRow", cells(10, 1) + sauce({5, 40, 0, 0, 0, 0}),
                                                      "pic.bin", expected(cells(10, 1), 10, 1, 0)},
                                           FormatCase{"NoDataTypeGoesByTheName", k80x25 + sauce({0, 0, 0, 0, 0, 0}),
                                                      "pic.bin", expected(k80x25, 80, 25, 0)}));

// Each entry is a cell number along rows of 80, its character and its attribute, so 80 is the
// first cell of the second row. Cells not listed are blank in attribute 7. Numbers must be below
// 2000, as they aren't checked.
art::Screen ansi_screen(const std::vector<std::pair<int, std::pair<uint8_t, uint8_t>>>& cells_at) {
  art::Screen s = expected({}, 0, 0, 0);
  for (auto [index, cell] : cells_at) {
    s[static_cast<size_t>(index) * 2] = cell.first;
    s[static_cast<size_t>(index) * 2 + 1] = cell.second;
  }
  return s;
}

// The note on columns goes by what was drawn, not by the record's width: 101 characters in a
// picture 160 wide give 81-101. ANSI and the screen number colours differently, so red, 31,
// arrives as 4. With the ice flag, blinking on green, 5;42, becomes a bright green background,
// 0xA7, which is kept as blinking or darkened to 0x27.
INSTANTIATE_TEST_SUITE_P(
    SauceForAnsi, ArtFormat,
    ::testing::Values(
        FormatCase{"CharacterDataIsAnsiWhateverItsName", bytes_of("\x1b[31mA") + sauce({1, 1, 80, 25, 0, 0}), "pic.bin",
                   ansi_screen({{0, {'A', 0x04}}})},
        FormatCase{"TheRecordIsNotDrawn", bytes_of("A") + without_first(sauce({1, 1, 80, 25, 0, 0})), "pic.ans",
                   ansi_screen({{0, {'A', 7}}})},
        FormatCase{"WidthFromTInfo1",
                   bytes_of(std::string(100, 'w') + "Z") + sauce({1, 1, 160, 25, 0, 0}),
                   "pic.ans",
                   [] {
                     art::Screen s = expected({}, 0, 0, 0);
                     // Only the characters are set, since the blank screen already has attribute
                     // 7. The other 20 and the Z lie past column 80.
                     for (int i = 0; i < 80; ++i) s[static_cast<size_t>(i) * 2] = 'w';
                     return s;
                   }(),
                   {"columns 81-101 not taken"}},
        // A run below the rows taken that wraps from the last column.
        FormatCase{"WidthReachedBelowTheRowsTaken",
                   bytes_of("A" + std::string(26, '\n') + "\x1b[100Gab") + sauce({1, 1, 100, 25, 0, 0}),
                   "pic.ans",
                   ansi_screen({{0, {'A', 7}}}),
                   {"rows 26-28 not taken", "columns 81-100 not taken"}},
        FormatCase{"WidthZeroIs80", bytes_of(std::string(81, 'w')) + sauce({1, 1, 0, 0, 0, 0}), "pic.ans",
                   [] {
                     art::Screen s = expected({}, 0, 0, 0);
                     // The 81st character is at index 80, the start of the second row, which shows
                     // that the text wrapped at 80.
                     for (int i = 0; i < 81; ++i) s[static_cast<size_t>(i) * 2] = 'w';
                     return s;
                   }()},
        FormatCase{"NarrowPictureWrapsAtItsWidth", bytes_of("abcde") + sauce({1, 1, 3, 2, 0, 0}), "pic.ans",
                   ansi_screen({{0, {'a', 7}}, {1, {'b', 7}}, {2, {'c', 7}}, {80, {'d', 7}}, {81, {'e', 7}}})},
        FormatCase{"IceFlagMakesBlinkBright",
                   bytes_of("\x1b[5;42mA") + sauce({1, 1, 80, 25, 0, 1}),
                   "pic.ans",
                   ansi_screen({{0, {'A', 0x27}}}),
                   {"1 cell had a bright background, made dark"}},
        FormatCase{"IceFlagKeptBlinking",
                   bytes_of("\x1b[5;42mA") + sauce({1, 1, 80, 25, 0, 1}),
                   "pic.ans",
                   ansi_screen({{0, {'A', 0xA7}}}),
                   {"1 cell had a bright background, made dark and blinking"},
                   {1, BrightBackgrounds::Blink}},
        FormatCase{"NoDataTypeAndNoEndingIsAnsi", bytes_of("A") + sauce({0, 0, 0, 0, 0, 0}), "pic",
                   ansi_screen({{0, {'A', 7}}})}));

// ---- refused --------------------------------------------------------------

struct RefusedCase {
  const char* name;
  Bytes file;
  const char* file_name;
  std::string error;
  // Counted from 1, as in the import options. It comes last so that only the case about the rows
  // taken has to give it.
  long long first_row = 1;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class ArtRefused : public ::testing::TestWithParam<RefusedCase> {};

// Compares the error alone, so a case says nothing about the screen or notes that come with a
// refusal.
TEST_P(ArtRefused, SaysWhy) {
  const RefusedCase& c = GetParam();
  art::Imported got = art::import_art(c.file.data(), c.file.size(), c.file_name, {c.first_row, BrightBackgrounds::Dark});
  EXPECT_EQ(got.error, c.error);
}

// Several sizes sit just below a limit: 47 of the palette's 48 bytes, 4095 of a font's 4096, 3999
// of a screen's 4000. Data with less than one whole cell is refused, while one cell or more gives
// a screen and a note. Half of an 80 x 25 picture is 1000 cells, 12 and a half rows, reported as
// 13, so starting at row 14 finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Errors, ArtRefused,
    ::testing::Values(
        RefusedCase{"XBinHeaderCutShort", bytes_of("XBIN\x1A\x50"), "pic.xb", "the XBin header is cut short"},
        RefusedCase{"XBinZeroColumnsWide", xbin_header(0, 25, 0) + k80x25, "pic.xb", "the XBin is 0 columns wide"},
        RefusedCase{"XBinWithoutRows", xbin_header(80, 0, 0), "pic.xb", "the XBin has no rows"},
        RefusedCase{"XBin512Characters", xbin_header(80, 25, k512 | kFont) + Bytes(2 * 16 * 256) + k80x25, "pic.xb",
                    "a 512-character XBin can't be a text screen: there an attribute bit picks one of two fonts"},
        RefusedCase{"XBinPaletteCutShort", xbin_header(80, 25, kPalette) + Bytes(47), "pic.xb",
                    "the XBin's palette is cut short"},
        RefusedCase{"XBinFontCutShort", xbin_header(80, 25, kFont, 16) + Bytes(16 * 256 - 1), "pic.xb",
                    "the XBin's font is cut short"},
        RefusedCase{"XBinDataStopsBeforeACell", xbin_header(80, 25, 0) + Bytes{'a'}, "pic.xb",
                    "the XBin's picture data stops after 0 of its 2000 cells"},
        RefusedCase{"XBinCompressedDataStopsBeforeACell", xbin_header(80, 25, kCompressed) + run(3, 64, {'a'}),
                    "pic.xb", "the XBin's picture data stops after 0 of its 2000 cells"},
        RefusedCase{"XBinCutShortAboveTheFirstRowTaken", xbin_header(80, 25, 0) + without_last(k80x25, 2000), "pic.xb",
                    "none of the picture's cells falls on rows 14-38, columns 1-80 (it has 13 rows)", 14},
        RefusedCase{"XbNameWithoutTheMark", k80x25, "PIC.XB", "not XBin: it does not start with the XBIN mark"},
        RefusedCase{"SauceSaysXBinWithoutTheMark", k80x25 + sauce({6, 0, 0, 0, 0, 0}), "pic.xb",
                    "its SAUCE record says XBin, but it does not start with the XBIN mark"},
        RefusedCase{"SauceSaysBitmap", k80x25 + sauce({2, 0, 0, 0, 0, 0}), "pic.ans",
                    "its SAUCE record says it is not text art but a bitmap (DataType 2)"},
        RefusedCase{"SauceSaysAnUnknownKind", k80x25 + sauce({42, 0, 0, 0, 0, 0}), "pic.ans",
                    "its SAUCE record says it is not text art but of an unknown kind (DataType 42)"},
        RefusedCase{"BinaryTextWidthZero", k80x25 + sauce({5, 0, 0, 0, 0, 0}), "pic.bin",
                    "its SAUCE record gives the binary text a width of 0 (FileType 0)"},
        RefusedCase{"BinaryTextWithoutACell", Bytes{} + sauce({5, 40, 0, 0, 0, 0}), "pic.bin",
                    "the picture draws no character before its end"},
        RefusedCase{
            "BinWithoutRecordOfAnotherSize", without_last(k80x25, 1), "pic.bin",
            "a screen is exactly 4000 bytes, this file has 3999 (and no SAUCE record to tell it as binary text)"},
        RefusedCase{"EmptyXb", {}, "pic.xb", "the file is empty"}));

// ---- how the editor tells art from a screen -----------------------------

TEST(OpensAsArt, ByTheMarkTheRecordOrTheName) {
  Bytes record = sauce({1, 1, 80, 25, 0, 0});
  // Without the end-of-file byte this is exactly the 128-byte record, starting with its mark. The
  // last check passes just 100 bytes of it, so the mark is there but the length isn't.
  Bytes tail(record.begin() + 1, record.end());
  Bytes screen = k80x25;
  Bytes mark = xbin_header(80, 25, 0);
  // Start and end are chosen separately, so each row can have the mark, the record or the name as
  // the one sign of art. The name's ending counts in either case of letters but must match whole
  // and follow a dot: "p.Xb" is art, "pic.xbin" and "xb" are not. The rows point at the vectors
  // above, which must not change while they are used.
  struct Row {
    const Bytes* start;
    const Bytes* tail;
    const char* name;
    bool art;
  } rows[] = {
      {&screen, &screen, "pic.bin", false},  {&mark, &screen, "pic.bin", true},    {&screen, &tail, "pic.bin", true},
      {&screen, &screen, "pic.ANS", true},   {&screen, &screen, "dir/p.Xb", true}, {&screen, &screen, "pic.asc", false},
      {&screen, &screen, "pic.xbin", false}, {&screen, &screen, "xb", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Bytes& t = *r.tail;
    // Hands over at most the last 128 bytes, the size of a record, so a record is found only when
    // it ends the file.
    size_t tail_size = std::min<size_t>(t.size(), 128);
    EXPECT_EQ(art::opens_as_art(r.start->data(), r.start->size(), t.data() + t.size() - tail_size, tail_size, r.name),
              r.art);
  }
  // A file shorter than a record has none.
  EXPECT_FALSE(art::opens_as_art(tail.data(), 100, tail.data(), 100, "pic"));
}

}  // namespace
