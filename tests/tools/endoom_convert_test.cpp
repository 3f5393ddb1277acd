// endoom convert as a user runs it: the screen it writes is the conversion
// of the picture with the options given, into a region of another screen
// when asked, written safely; what it can't take it refuses, writing nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/convert.h"
#include "tests/support/picture_encoders.h"
#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

using support::banded;

// Makes the expected screen by calling the converter in-process, so the tests compare the
// command's file with the library's result byte for byte. They show that the options and the
// region arrive, not that the picture looks right. The result has two bytes a cell: 20 by 10 cells
// give 400 bytes.
Bytes conversion(const Bytes& file, const picture::ConvertOptions& o, int columns = 80, int rows = 25) {
  picture::Converted c = picture::convert_picture_file(file.data(), file.size(), columns, rows, o);
  EXPECT_EQ(c.error, "");
  return c.cells;
}

class EndoomConvert : public EndoomInDir {
 protected:
  // The base's SetUp has to run first, before anything is written into dir.
  void SetUp() override {
    EndoomInDir::SetUp();
    png = support::png_of(banded());
    write_file(dir.file("logo.png"), png);
  }
  // The bytes of logo.png, kept to compute the expected screens and to check that the command
  // leaves its input alone.
  Bytes png;
};

TEST_F(EndoomConvert, WritesTheConvertedScreenWithNothingBlinking) {
  Result r = run({"convert", "logo.png", "-o", "logo.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote logo.bin\n");
  EXPECT_EQ(r.err, "");
  Bytes screen = read_file(dir.file("logo.bin"));
  ASSERT_EQ(screen.size(), 4000u);
  // Odd offsets hold the attributes. Below 0x80 bit 7 is clear, so the cell doesn't blink.
  for (size_t i = 1; i < screen.size(); i += 2) ASSERT_LT(screen[i], 0x80) << "cell " << i / 2;
  EXPECT_EQ(screen, conversion(png, {}));
  EXPECT_EQ(read_file(dir.file("logo.png")), png);
}

// The same choice said twice: `args` for the command line and `options` for the library call.
// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  picture::ConvertOptions options;
};

// EndoomConvert is already a test fixture, so the parameter comes in through the interface class
// instead of TestWithParam, which would bring in a second Test base.
class ConvertOptions : public EndoomConvert, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ConvertOptions, ReachTheConversion) {
  const OptionCase& c = GetParam();
  std::vector<std::string> args = {"convert", "logo.png", "-o", "out.bin"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  Result r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes screen = read_file(dir.file("out.bin"));
  EXPECT_EQ(screen, conversion(png, c.options));
  // Guards the case itself. If the option made no difference to this picture, the comparison above
  // would pass even when the command ignored it.
  EXPECT_NE(screen, conversion(png, {})) << "the option changed nothing";
}

// Starts from the default options and changes only what `set` touches. The lambdas below capture
// nothing, which is what lets them convert to a plain function pointer.
picture::ConvertOptions with(void (*set)(picture::ConvertOptions&)) {
  picture::ConvertOptions o;
  set(o);
  return o;
}

// Stretch uses the joined form --fit=stretch and the others pass the value as a separate argument,
// so both spellings are covered. Together checks that several options in one command all arrive.
INSTANTIATE_TEST_SUITE_P(
    Each, ConvertOptions,
    ::testing::Values(
        OptionCase{"CellWidth8", {"--cell-width", "8"}, with([](picture::ConvertOptions& o) { o.cell_width = 8; })},
        OptionCase{"Cover", {"--fit", "cover"}, with([](picture::ConvertOptions& o) { o.fit = picture::Fit::Cover; })},
        OptionCase{"Stretch", {"--fit=stretch"}, with([](picture::ConvertOptions& o) { o.fit = picture::Fit::Stretch; })},
        OptionCase{"Dos", {"--aspect", "dos"}, with([](picture::ConvertOptions& o) { o.aspect = picture::Aspect::Dos; })},
        OptionCase{"Half", {"--glyphs", "half"}, with([](picture::ConvertOptions& o) { o.glyphs = picture::Glyphs::Half; })},
        OptionCase{"Ascii", {"--glyphs", "ascii"}, with([](picture::ConvertOptions& o) { o.glyphs = picture::Glyphs::Ascii; })},
        OptionCase{"Diffuse", {"--dither", "diffuse"},
                   with([](picture::ConvertOptions& o) { o.dither = picture::Dither::Diffuse; })},
        OptionCase{"Together", {"--fit", "stretch", "--glyphs", "blocks", "--cell-width", "8"},
                   with([](picture::ConvertOptions& o) {
                     o.fit = picture::Fit::Stretch, o.glyphs = picture::Glyphs::Blocks, o.cell_width = 8;
                   })}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(EndoomConvert, ARegionOntoAScreenLeavesTheRestOfIt) {
  Bytes under = all_values_screen();
  write_file(dir.file("under.bin"), under);
  Result r = run({"convert", "logo.png", "-o", "out.bin", "--onto", "under.bin", "--region", "11,6,20,10"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes screen = read_file(dir.file("out.bin"));
  // The region is converted as a small screen of its own, 20 by 10 cells, and not cut out of a
  // full-size conversion.
  Bytes block = conversion(png, {}, 20, 10);
  ASSERT_EQ(block.size(), 400u);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      size_t at = static_cast<size_t>(row * 80 + col) * 2;
      // The region 11,6,20,10 counts from 1, so from 0 it covers columns 10 to 29 and rows 5 to
      // 14.
      bool inside = col >= 10 && col < 30 && row >= 5 && row < 15;
      // The cell's place within the block: column 10, row 5 gives 0, and column 29, row 14 gives
      // 199 * 2 = 398. Outside the region the value means nothing, and it is used only when
      // `inside` holds.
      size_t from = static_cast<size_t>((row - 5) * 20 + (col - 10)) * 2;
      for (size_t k = 0; k < 2; ++k)
        ASSERT_EQ(screen[at + k], inside ? block[from + k] : under[at + k]) << col + 1 << "," << row + 1;
    }
  EXPECT_EQ(read_file(dir.file("under.bin")), under);
  // Without --onto the rest is blank.
  ASSERT_EQ(run({"convert", "logo.png", "-o", "alone.bin", "--region", "11,6,20,10"}).status, 0);
  // The top left cell lies outside the region, so it stands for the part that must stay blank.
  Bytes alone = read_file(dir.file("alone.bin"));
  EXPECT_EQ(alone[0], 0);
  EXPECT_EQ(alone[1], 0);
  // Compares the top row of the region, the 20 cells in bytes 820 to 859, with the run above: what
  // lies under the region must not change the conversion.
  EXPECT_TRUE(std::equal(alone.begin() + (5 * 80 + 10) * 2, alone.begin() + (5 * 80 + 30) * 2,
                         screen.begin() + (5 * 80 + 10) * 2));
}

TEST_F(EndoomConvert, ForceReplacesTheOutputByRenameAndLeavesNoOtherFile) {
  Bytes old = blank_screen();
  write_file(dir.file("out.bin"), old);
  // A hard link gives the old file a second name. Writing into out.bin would change what link.bin
  // shows, while renaming a new file over out.bin leaves link.bin with the old content.
  ASSERT_EQ(link(dir.file("out.bin").c_str(), dir.file("link.bin").c_str()), 0);
  Result r = run({"convert", "logo.png", "-o", "out.bin", "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("out.bin")), conversion(png, {}));
  // Replaced, not written into: the other link keeps the old screen.
  EXPECT_EQ(read_file(dir.file("link.bin")), old);
  auto names = dir.snapshot();
  // The three are logo.png from SetUp, out.bin and link.bin.
  EXPECT_EQ(names.size(), 3u) << "a temporary file was left";
}

// ImageMagick's CMYK JPEG (Adobe's inverted inks) comes out in its colours.
TEST_F(EndoomConvert, ACmykJpegShowsItsColours) {
  RunOptions quiet = here;
  // #5555ff is the bright blue of the 16-colour text palette, number 9, so a correct conversion
  // has an exact match for it.
  Result made = run_program({"/usr/bin/convert", "-size", "64x32", "xc:#5555ff", "-colorspace", "CMYK", "-quality", "95",
                             "blue.jpg"}, quiet);
  ASSERT_EQ(made.status, 0) << made.err;
  // Stretch makes the 2 to 1 picture fill the screen, so no cell is left as border and the loop
  // can check all 2000.
  ASSERT_EQ(run({"convert", "blue.jpg", "-o", "blue.bin", "--fit", "stretch"}).status, 0);
  Bytes screen = read_file(dir.file("blue.bin"));
  ASSERT_EQ(screen.size(), 4000u);
  for (size_t cell = 0; cell < 2000; ++cell) {
    // Colour 9, which no background is: the full block in it.
    ASSERT_EQ(screen[cell * 2], 219) << "cell " << cell;
    // The mask leaves the background out, since a full block covers it.
    ASSERT_EQ(screen[cell * 2 + 1] & 0x0F, 9) << "cell " << cell;
  }
}

// A small file whose header claims 16384x16384 pixels, its data that of a
// much smaller picture.
struct HugeClaim {
  // `name` goes into the test's name, `file` also picks which of the builders below makes the
  // picture, and `message` is text that must appear in the error.
  const char* name;
  const char* file;
  std::string message;
  friend void PrintTo(const HugeClaim& c, std::ostream* os) { *os << c.name; }
};

// PNG and JPEG store sizes with the high byte first: 16384 is 0x4000 and is written as 40 00.
void put_be16(Bytes& b, size_t at, unsigned v) { b[at] = static_cast<uint8_t>(v >> 8), b[at + 1] = static_cast<uint8_t>(v); }

// Rewrites the size in a real 3 by 3 PNG and leaves the pixel data as it was, so the data runs out
// long before the claimed rows do.
Bytes claiming_png(bool interlaced) {
  Bytes b = support::png_of(support::solid(3, 3, 0x336699));
  // The header chunk's width is at byte 16 and its height at byte 20, four bytes each. The upper
  // two are cleared and the lower two take 16384.
  for (size_t at : {16u, 20u}) b[at] = 0, b[at + 1] = 0, put_be16(b, at + 2, 16384);
  // The last byte of the header chunk's data is the interlace method, where 1 is Adam7.
  b[28] = interlaced ? 1 : 0;
  uint32_t crc = 0xFFFFFFFF;  // the header's checksum, over its type and data
  // Bytes 12 to 15 are the chunk's type and 16 to 28 its data. The checksum has to be made anew
  // because the size has changed; with the old one the header itself would be rejected, and the
  // claimed size would go untested.
  for (size_t i = 12; i < 29; ++i) {
    crc ^= b[i];
    // CRC-32 one bit at a time. 0 - (crc & 1) is all ones when the low bit is set and zero
    // otherwise, so the polynomial is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  crc ^= 0xFFFFFFFF;
  // Stored after the data with the high byte first, at bytes 29 to 32.
  for (size_t i = 0; i < 4; ++i) b[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return b;
}

// A GIF states its size twice, for the logical screen and for the frame. Both are changed, so that
// they agree on the claim.
Bytes claiming_gif(bool interlaced) {
  Bytes b = support::gif_of({support::solid(3, 3, 0x336699)});
  // Width and height of the logical screen, low byte first: 00 40 is 0x4000, or 16384.
  b[6] = 0x00, b[7] = 0x40, b[8] = 0x00, b[9] = 0x40;
  // Header and screen descriptor take 13 bytes. Bit 7 of byte 10 tells whether a global colour
  // table follows, and its low three bits give the size: with 1 there are 4 colours, 3 << 2 = 12
  // bytes, and the next block starts at 25.
  size_t at = 13 + ((b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0);
  while (at < b.size() && b[at] == 0x21) {  // extensions before the frame
    // Skips the introducer and the label. What follows is a chain of sub-blocks, each led by its
    // length, that ends with a zero length.
    at += 2;
    while (b[at]) at += b[at] + 1u;
    // Past the zero that ended the chain.
    ++at;
  }
  // 0x2C starts the image descriptor. The offsets below count from it, so anything else here means
  // that the walk went wrong.
  EXPECT_EQ(b[at], 0x2C);
  b[at + 5] = 0x00, b[at + 6] = 0x40, b[at + 7] = 0x00, b[at + 8] = 0x40;
  // Bit 6 of the descriptor's flags marks an interlaced frame.
  if (interlaced) b[at + 9] |= 0x40;
  return b;
}

Bytes claiming_jpeg() {
  Bytes b = support::jpeg_of(support::solid(16, 16, 0x336699), 90);
  // Looks for the baseline frame header, FF C0, starting after the two-byte start marker. Height
  // is 5 bytes on from it and width 7; the loop's bound keeps both inside the file.
  for (size_t at = 2; at + 8 < b.size(); ++at)
    if (b[at] == 0xFF && b[at + 1] == 0xC0) {
      put_be16(b, at + 5, 16384), put_be16(b, at + 7, 16384);
      break;
    }
  return b;
}

class HugeClaims : public EndoomConvert, public ::testing::WithParamInterface<HugeClaim> {};

// Refused for its damage, in the memory of a small picture: decoded a row
// at a time, a picture claiming 1 GiB of pixels never asks for it.
TEST_P(HugeClaims, AreRefusedAsDamagedWithinAFewHundredMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
#endif
  const HugeClaim& c = GetParam();
  const std::string name = c.file;
  // The file name decides what is built. A new case needs a line here, or its file is never
  // written and the command fails for want of it.
  if (name == "plain.png" || name == "interlaced.png") write_file(dir.file(c.file), claiming_png(name == "interlaced.png"));
  if (name == "plain.gif" || name == "interlaced.gif") write_file(dir.file(c.file), claiming_gif(name == "interlaced.gif"));
  if (name == "claim.jpg") write_file(dir.file(c.file), claiming_jpeg());
  // The limit is 300 MiB of address space, too little for 16384 * 16384 pixels at 4 bytes each,
  // which is 1 GiB. prlimit sets it and then becomes the command, so the status and the peak
  // memory read below are endoom's.
  Result r = run_program({"/usr/bin/prlimit", "--as=314572800", ENDOOM_BINARY, "convert", c.file, "-o", "new.bin"}, here);
  EXPECT_EQ(r.status, kFiles) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  // Running into the limit would be a refusal too, but for the wrong reason; the damage has to be
  // what stops it.
  EXPECT_EQ(r.err.find("memory"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.file("new.bin")));
  EXPECT_LT(r.max_rss_kb, 200 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Each, HugeClaims,
                         ::testing::Values(HugeClaim{"Png", "plain.png", "'plain.png': damaged PNG"},
                                           HugeClaim{"InterlacedPng", "interlaced.png", "'interlaced.png': damaged PNG"},
                                           HugeClaim{"Gif", "plain.gif", "'plain.gif': damaged GIF"},
                                           HugeClaim{"InterlacedGif", "interlaced.gif", "'interlaced.gif': damaged GIF"},
                                           HugeClaim{"Jpeg", "claim.jpg", "'claim.jpg': damaged JPEG"}),
                         [](const auto& i) { return std::string(i.param.name); });

// endoom reads JPEGs through libjpeg.so.62 loaded when the first is read: a
// broken copy where it runs refuses the picture with the reason, and the
// same picture converts once the copy is gone.
TEST_F(EndoomConvert, AJpegWhereLibjpegCantBeLoadedIsRefusedWithTheReason) {
  write_file(dir.file("a.jpg"), support::jpeg_of(banded(), 90));
  // A directory of its own, so that the broken library lies apart from the command's files.
  TempDir libs;
  // An empty file has the right name but can't be loaded as a library.
  write_file(libs.file("libjpeg.so.62"), Bytes{});
  // The dynamic loader searches this path before the system's directories, so it meets the empty
  // file first.
  here.env.emplace_back("LD_LIBRARY_PATH", libs.path().string());
  // The message is given up to the colon only, since the reason after it comes from the loader.
  expect_refused({"convert", "a.jpg", "-o", "new.bin"}, kFiles, "'a.jpg': libjpeg.so.62 could not be loaded: ");
  here.env.clear();
  Result r = run({"convert", "a.jpg", "-o", "new.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("new.bin")).size(), 4000u);
}

class ConvertRefusals : public EndoomConvert, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ConvertRefusals, WriteNothing) {
  const FailCase& c = GetParam();
  Bytes cut = png;
  // A PNG ends with a 12-byte end chunk, so taking off 30 bytes also cuts into the chunk before
  // it.
  cut.resize(png.size() - 30);
  write_file(dir.file("cut.png"), cut);
  write_file(dir.file("screen.bin"), blank_screen());
  // The file already in the way for OutputExists, where convert is run without --force.
  write_file(dir.file("out.bin"), blank_screen(0x1F));
  write_file(dir.file("text.txt"), Bytes(100, 'a'));
  // A picture too wide: a GIF's logical screen of 16385x2.
  Bytes wide = support::gif_of({support::solid(2, 2, 0xFFFFFF)});
  // The low byte comes first: 01 40 is 0x4001, or 16385, one more than the limit. The height stays
  // 2.
  wide[6] = 0x01, wide[7] = 0x40;
  write_file(dir.file("wide.gif"), wide);
  // Over 64 MiB, and sparse: nothing of it need be read to refuse it.
  if (std::string(c.name) == "TooLarge") {
    write_file(dir.file("huge.png"), png);
    // Grows the file to 67108865 bytes, one over the limit. It still begins as a good PNG, so its
    // size is the only ground for refusal.
    ASSERT_EQ(truncate(dir.file("huge.png").c_str(), (off_t{64} << 20) + 1), 0);
  }
  expect_refused(c.args, c.status, c.message);
}

// kFiles is for trouble with a file's content or existence, and kCommandLine for arguments wrong
// in themselves. RegionOffTheScreen starts at column 70 and is 12 wide, so it would end at column
// 81. RegionMore has four good numbers, and only the trailing comma is wrong.
INSTANTIATE_TEST_SUITE_P(
    Each, ConvertRefusals,
    ::testing::Values(
        FailCase{"Damaged", {"convert", "cut.png", "-o", "new.bin"}, kFiles, "'cut.png': damaged PNG"},
        FailCase{"TooWide", {"convert", "wide.gif", "-o", "new.bin"}, kFiles, "16385x2 pixels; at most 16384 a side"},
        FailCase{"TooLarge", {"convert", "huge.png", "-o", "new.bin"}, kFiles, "67108865 bytes is more than the 67108864"},
        FailCase{"AScreen", {"convert", "screen.bin", "-o", "new.bin"}, kFiles, "a file of 4000 bytes is a screen"},
        FailCase{"NotAPicture", {"convert", "text.txt", "-o", "new.bin"}, kFiles, "not a PNG, JPEG or GIF picture"},
        FailCase{"OutputExists", {"convert", "logo.png", "-o", "out.bin"}, kFiles, "out.bin"},
        FailCase{"OntoNotAScreen", {"convert", "logo.png", "-o", "new.bin", "--onto", "text.txt"}, kFiles,
                 "a screen is exactly 4000 bytes"},
        FailCase{"Fit", {"convert", "logo.png", "-o", "new.bin", "--fit", "fill"}, kCommandLine,
                 "--fit takes contain, cover or stretch, not 'fill'"},
        FailCase{"Aspect", {"convert", "logo.png", "-o", "new.bin", "--aspect", "crt"}, kCommandLine,
                 "--aspect takes square or dos"},
        FailCase{"Glyphs", {"convert", "logo.png", "-o", "new.bin", "--glyphs", "lines"}, kCommandLine,
                 "--glyphs takes all, blocks, shades, half or ascii"},
        FailCase{"Dither", {"convert", "logo.png", "-o", "new.bin", "--dither", "ordered"}, kCommandLine,
                 "--dither takes none or diffuse"},
        FailCase{"CellWidth", {"convert", "logo.png", "-o", "new.bin", "--cell-width", "7"}, kCommandLine,
                 "--cell-width takes 8 or 9"},
        FailCase{"RegionFromZero", {"convert", "logo.png", "-o", "new.bin", "--region", "0,1,5,5"}, kCommandLine,
                 "--region takes COL,ROW,W,H"},
        FailCase{"RegionOffTheScreen", {"convert", "logo.png", "-o", "new.bin", "--region", "70,1,12,5"},
                 kCommandLine, "--region takes COL,ROW,W,H"},
        FailCase{"RegionTooFewNumbers", {"convert", "logo.png", "-o", "new.bin", "--region", "1,1,5"}, kCommandLine,
                 "--region takes COL,ROW,W,H"},
        FailCase{"RegionMore", {"convert", "logo.png", "-o", "new.bin", "--region", "1,1,5,5,"}, kCommandLine,
                 "--region takes COL,ROW,W,H"},
        FailCase{"NoOutput", {"convert", "logo.png"}, kCommandLine, "convert: missing -o FILE"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tools_test
