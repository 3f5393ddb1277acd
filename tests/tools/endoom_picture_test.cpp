// endoom png and endoom gif as a user runs them, the pictures read back by
// libpng and giflib and compared pixel for pixel with the rasteriser.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tools/tool_support.h"
#include "vga/palette.h"
#include "vga/rom_font.h"
#include "vga/text_raster.h"

namespace tools_test {
namespace {

// Where the Debian freedoom package puts the WAD. The test that uses it skips itself when the file
// can't be read.
const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// Line drawing and shades in all 16 colours, nothing blinking.
Bytes steady_screen() {
  // 80 columns by 25 rows, two bytes a cell: the character first, then its attribute.
  Bytes b(4000);
  for (size_t cell = 0; cell < 2000; ++cell) {
    // Characters run from 0xB0 to 0xDF and start again, so cell 48 is 0xB0 once more.
    b[cell * 2] = static_cast<uint8_t>(0xB0 + cell % 48);
    // The mask clears bit 7, the blink bit, which is what makes gif write a single frame. As 5 is
    // odd, the attributes go through all 128 remaining values before one repeats: cell 0 has 0x01,
    // cell 26 has 131 & 0x7F = 0x03.
    b[cell * 2 + 1] = static_cast<uint8_t>((cell * 5 + 1) & 0x7F);
  }
  return b;
}

// The one form that PNGs, GIF frames and the rasteriser's output are all brought to, so that a
// single == compares size and every pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
  bool operator==(const Picture& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// gtest prints the operands of a failed EXPECT_EQ through this. The size alone keeps a failure
// readable, as a 720x400 picture holds 864000 bytes.
std::ostream& operator<<(std::ostream& os, const Picture& p) { return os << p.width << "x" << p.height << " picture"; }

// The expected picture, drawn by calling the rasteriser directly with the options the command
// should have come to. It reads a whole screen from the pointer, so `screen` must hold 4000 bytes.
Picture rasterised(const Bytes& screen, const vga::RasterOptions& o) {
  Picture p{vga::frame_width(o), vga::frame_height(o), {}};
  // The cast comes first so that the whole product is worked out in size_t and not in int.
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  vga::render_rgb(screen.data(), o, p.rgb.data(), static_cast<size_t>(p.width) * 3);
  return p;
}

// A PNG's pixels together with how they were stored, since a truecolour file could show the same
// picture.
struct PngFile {
  Picture picture;
  bool palette = false;
  int colours = 0;
  int bit_depth = 0;  // of an index, from the header
};

// Reads through libpng's simplified interface. A file that can't be read is recorded as a failure
// and gives an empty or partly filled result, so the calling test goes on to its own checks.
PngFile read_png(const std::string& path) {
  PngFile f;
  png_image image;
  // libpng wants the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return f;
  }
  // The simplified interface doesn't tell how many bits an index has, so the header is read from
  // the raw bytes: 8 of signature and 4 each of length, type, width and height put the depth at
  // offset 24.
  Bytes bytes = read_file(path);
  // Signature, then IHDR's length, type, width and height: the depth is byte 24.
  if (bytes.size() > 24) f.bit_depth = bytes[24];
  // This has to be read before image.format is overwritten below, because until then the field
  // describes the file and afterwards the pixels asked for.
  f.palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  f.colours = static_cast<int>(image.colormap_entries);
  image.format = PNG_FORMAT_RGB;
  f.picture.width = static_cast<int>(image.width);
  f.picture.height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE depends on image.format, so the buffer is sized after the change to RGB: 720 by
  // 400 pixels need 864000 bytes.
  f.picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, from the top, which is the layout Picture
  // has. This call also frees what libpng holds for the image.
  if (!png_image_finish_read(&image, nullptr, f.picture.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
  }
  return f;
}

// One image of the GIF, with its indices already turned into colours by the screen's palette.
struct GifFrame {
  Picture picture;
  int delay = -1;      // hundredths; -1 without a graphic control block
  bool whole = false;  // drawn at 0,0 over the whole screen, with no palette of its own
};

// What the whole file declares, followed by its frames in the order they are shown.
struct GifFile {
  std::string version;  // "GIF87a" or "GIF89a"
  int width = 0, height = 0, colours = 0;
  bool loops_for_ever = false;
  std::vector<GifFrame> frames;
};

// Decodes the file with giflib and copies out all the tests look at, so nothing returned points
// into giflib's memory. Errors are recorded as test failures, as in read_png.
GifFile read_gif(const std::string& path) {
  GifFile f;
  Bytes bytes = read_file(path);
  // The version is taken from the file's first six bytes; a shorter file leaves it empty.
  if (bytes.size() >= 6) f.version.assign(bytes.begin(), bytes.begin() + 6);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) {
    ADD_FAILURE() << path << ": " << GifErrorString(error);
    return f;
  }
  // A decoding error doesn't return early: the frames giflib did read are still collected and the
  // file is still closed.
  if (DGifSlurp(gif) != GIF_OK) ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
  f.width = gif->SWidth;
  f.height = gif->SHeight;
  // A GIF may lack a global palette. Then the count stays 0 and the pixel loop below doesn't run,
  // which leaves each frame's rgb empty.
  const ColorMapObject* map = gif->SColorMap;
  f.colours = map ? map->ColorCount : 0;
  // giflib attaches the extension blocks that stand before an image to that image, so the loop
  // extension turns up in the list of the frame it precedes.
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // NETSCAPE2.0, then its sub-block 1 with the loop count.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& app = image.ExtensionBlocks[e];
      const ExtensionBlock& sub = image.ExtensionBlocks[e + 1];
      // giflib keeps an extension's sub-blocks as separate entries, so the name and the loop count
      // are two neighbours: 11 bytes of name, then 3 bytes, a 1 and the count.
      if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
          std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && sub.ByteCount == 3 && sub.Bytes[0] == 1) {
        // The count is 16 bits, low byte first, and 0 means without end. Bytes 1, 0 would be a
        // count of one and leave this false.
        f.loops_for_ever = sub.Bytes[1] == 0 && sub.Bytes[2] == 0;
      }
    }
    GifFrame frame;
    GraphicsControlBlock control;
    // The call fails when the frame has no graphic control block, and delay then keeps its -1,
    // which no expected delay matches.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.delay = control.DelayTime;
    const GifImageDesc& d = image.ImageDesc;
    // The pixel comparison relies on this: the loop below uses the screen's palette alone and
    // doesn't look at the frame's offset, so a frame with its own palette or position could
    // compare equal and still look different in a viewer.
    frame.whole =
        d.Left == 0 && d.Top == 0 && d.Width == gif->SWidth && d.Height == gif->SHeight && !d.ColorMap && !d.Interlace;
    frame.picture.width = d.Width;
    frame.picture.height = d.Height;
    // The remainder keeps a bad index inside the palette: with 16 colours, index 17 reads colour
    // 1, which gives a wrong pixel and not a read past the table.
    for (size_t p = 0; p < static_cast<size_t>(d.Width) * d.Height && map; ++p) {
      const GifColorType& c = map->Colors[image.RasterBits[p] % map->ColorCount];
      frame.picture.rgb.insert(frame.picture.rgb.end(), {c.Red, c.Green, c.Blue});
    }
    f.frames.push_back(frame);
  }
  // This frees the palette and the saved images, so it comes after the last copy from them.
  DGifCloseFile(gif, &error);
  return f;
}

class EndoomPicture : public EndoomInDir {
 protected:
  // A successful run exits with 0, says nothing on stderr and starts its output with "wrote" and
  // the name. `out` is the name as displayed, which for odd names is the escaped form; what
  // follows the name is left open.
  void expect_done(const Result& r, const std::string& out) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("wrote " + out, 0), 0u) << r.out;
  }
};

TEST_F(EndoomPicture, HelpNamesBothCommandsAndTheirOptions) {
  Result r = run({"--help"});
  ASSERT_EQ(r.status, 0);
  for (const char* text : {"endoom png FILE [LUMP] -o OUT.png", "endoom gif FILE [LUMP] -o OUT.gif", "--scale N",
                           "--cell-width 8|9", "--blink visible|hidden"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

// ---- the picture, under each option -----------------------------------------

struct OptionCase {
  // This also becomes the last part of the test's name, where gtest accepts letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> options;
  int cell_width, scale;
  bool blink_visible;
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// The last three columns are what the options should come to. Options appear both as two arguments
// and joined by "=", and the defaults are also given explicitly, to show that saying them changes
// nothing.
const OptionCase kOptionCases[] = {
    {"Defaults", {}, 9, 1, true},
    {"ScaleTwo", {"--scale", "2"}, 9, 2, true},
    {"ScaleThreeAsOneArgument", {"--scale=3"}, 9, 3, true},
    {"EightWideCells", {"--cell-width", "8"}, 8, 1, true},
    {"NineWideCellsSaidSo", {"--cell-width=9"}, 9, 1, true},
    {"BlinkHidden", {"--blink", "hidden"}, 9, 1, false},
    {"BlinkVisibleSaidSo", {"--blink=visible"}, 9, 1, true},
    {"AllTogether", {"--blink", "hidden", "--cell-width", "8", "--scale", "2"}, 8, 2, false},
};

class PngOptions : public EndoomPicture, public ::testing::WithParamInterface<OptionCase> {};

// The file must match the rasteriser pixel for pixel and also be stored compactly, as a palette
// image with four bits an index.
TEST_P(PngOptions, IsThePaletteRasterOfTheScreen) {
  const OptionCase& c = GetParam();
  Bytes screen = all_values_screen();
  write_file(dir / "pic.bin", screen);
  std::vector<std::string> args = {"png", "pic.bin", "-o", "out.png"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  expect_done(run(args), "out.png");
  vga::RasterOptions o;
  o.cell_width = c.cell_width;
  o.scale = c.scale;
  o.blink_visible = c.blink_visible;
  PngFile png = read_png(dir / "out.png");
  // The size is worked out here apart from the rasteriser, so a wrong frame_width can't hide by
  // being wrong on both sides. At 9 pixels a cell and scale 1 it is 720 by 400, 25 rows of 16
  // lines.
  EXPECT_EQ(png.picture.width, 80 * c.cell_width * c.scale);
  EXPECT_EQ(png.picture.height, 400 * c.scale);
  EXPECT_TRUE(png.palette);
  EXPECT_LE(png.colours, 16);
  EXPECT_EQ(png.bit_depth, 4) << "sixteen colours need four bits an index";
  EXPECT_EQ(png.picture, rasterised(screen, o));
}

INSTANTIATE_TEST_SUITE_P(Options, PngOptions, ::testing::ValuesIn(kOptionCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The blink phase is the one thing --blink changes.
TEST_F(EndoomPicture, PngBlinkPhasesDifferOnlyInTheBlinkingCells) {
  // Every cell is an X with attribute 0x1E, yellow on blue without blink. A full screen of glyphs
  // makes any change outside the chosen cell visible.
  Bytes screen(4000);
  for (size_t i = 0; i < 4000; i += 2) {
    screen[i] = 'X';
    screen[i + 1] = 0x1E;
  }
  // Row 5, column 7 is byte 815, and 0x9E is 0x1E with the blink bit added, so the colours stay as
  // in its neighbours.
  screen[(5 * 80 + 7) * 2 + 1] = 0x9E;
  write_file(dir / "pic.bin", screen);
  // No --blink here, so this also relies on the visible phase being the default.
  expect_done(run({"png", "pic.bin", "-o", "shown.png"}), "shown.png");
  expect_done(run({"png", "pic.bin", "-o", "hidden.png", "--blink", "hidden"}), "hidden.png");
  Picture shown = read_png(dir / "shown.png").picture, hidden = read_png(dir / "hidden.png").picture;
  // The loop uses one offset for both pictures, so they must be equally large before it starts.
  ASSERT_EQ(shown.rgb.size(), hidden.rgb.size());
  int differ = 0, outside = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x) {
      size_t at = (static_cast<size_t>(y) * 720 + x) * 3;
      if (std::memcmp(&shown.rgb[at], &hidden.rgb[at], 3) == 0) continue;
      ++differ;
      // With 9x16 cells this one covers x 63 to 71 and y 80 to 95; a differing pixel elsewhere
      // counts as outside.
      if (x / 9 != 7 || y / 16 != 5) ++outside;
      // Hidden, the blinking cell is all its blue background.
      EXPECT_EQ(hidden.rgb[at + 2], 0xAA);
    }
  // If --blink had no effect, the pictures would be equal and `outside` would be 0 as well; this
  // check catches that.
  EXPECT_GT(differ, 0);
  EXPECT_EQ(outside, 0);
}

// gif draws both phases, so takes no --blink.
const OptionCase kGifCases[] = {
    {"Defaults", {}, 9, 1, true},
    {"ScaleTwo", {"--scale", "2"}, 9, 2, true},
    {"EightWideCells", {"--cell-width=8"}, 8, 1, true},
    {"EightWideAtScaleThree", {"--cell-width", "8", "--scale=3"}, 8, 3, true},
};

// It needs a fixture of its own: gtest runs every TEST_P of a fixture with all its instantiated
// values, and PngOptions' cases include --blink, which gif refuses.
class GifOptions : public EndoomPicture, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(GifOptions, AreBothBlinkPhasesLoopingAt23Hundredths) {
  const OptionCase& c = GetParam();
  Bytes screen = all_values_screen();
  write_file(dir / "pic.bin", screen);
  std::vector<std::string> args = {"gif", "pic.bin", "-o", "out.gif"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  expect_done(run(args), "out.gif");
  vga::RasterOptions o;
  o.cell_width = c.cell_width;
  o.scale = c.scale;
  GifFile gif = read_gif(dir / "out.gif");
  // The frame delay and the loop count are both extensions, which came in with the 89a format.
  EXPECT_EQ(gif.version, "GIF89a");
  EXPECT_EQ(gif.width, 80 * c.cell_width * c.scale);
  EXPECT_EQ(gif.height, 400 * c.scale);
  EXPECT_EQ(gif.colours, 16);
  EXPECT_TRUE(gif.loops_for_ever);
  // The loop below indexes frames 0 and 1, so a wrong count has to stop the test here.
  ASSERT_EQ(gif.frames.size(), 2u);
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible phase" : "hidden phase");
    const GifFrame& frame = gif.frames[visible ? 0 : 1];
    EXPECT_TRUE(frame.whole);
    EXPECT_EQ(frame.delay, 23);
    // Just the phase changes between the two comparisons; cell width and scale stay as the case
    // set them.
    o.blink_visible = visible;
    EXPECT_EQ(frame.picture, rasterised(screen, o));
  }
}

INSTANTIATE_TEST_SUITE_P(Options, GifOptions, ::testing::ValuesIn(kGifCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EndoomPicture, GifOfAScreenWithoutBlinkIsOneFrame) {
  Bytes screen = steady_screen();
  write_file(dir / "pic.bin", screen);
  // At scale 2 the picture is 1440 by 800 pixels, which makes the size limit at the end 288000
  // bytes.
  expect_done(run({"gif", "pic.bin", "-o", "out.gif", "--scale", "2"}), "out.gif");
  GifFile gif = read_gif(dir / "out.gif");
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_TRUE(gif.frames[0].whole);
  vga::RasterOptions o;
  o.scale = 2;
  EXPECT_EQ(gif.frames[0].picture, rasterised(screen, o));
  // 16 colours keep even this busy screen small: under 2 bits a pixel.
  EXPECT_LT(read_file(dir / "out.gif").size(), 1440u * 800u / 4u);
}

// ---- where the screen comes from --------------------------------------------

TEST_F(EndoomPicture, TakesAWadsScreenLumpByItselfByNameOrAfterAColon) {
  // The two lumps hold different screens, so taking the wrong one shows in the pixels.
  Bytes first = all_values_screen(), second = steady_screen();
  write_file(dir / "two.wad", build_wad("PWAD", {{"MAP01", {}}, {"ENDOOM", first}, {"ENDTEXT", second}}));
  vga::RasterOptions o;
  // With no lump named, MAP01 is passed over and ENDOOM is taken though ENDTEXT is a screen too.
  expect_done(run({"png", "two.wad", "-o", "first.png"}), "first.png");
  EXPECT_EQ(read_png(dir / "first.png").picture, rasterised(first, o));
  expect_done(run({"png", "two.wad", "ENDTEXT", "-o", "named.png"}), "named.png");
  EXPECT_EQ(read_png(dir / "named.png").picture, rasterised(second, o));
  expect_done(run({"png", "two.wad", "endtext", "-o", "lower.png"}), "lower.png");
  EXPECT_EQ(read_png(dir / "lower.png").picture, rasterised(second, o));
  expect_done(run({"png", "two.wad:ENDTEXT", "-o", "colon.png"}), "colon.png");
  EXPECT_EQ(read_png(dir / "colon.png").picture, rasterised(second, o));
  // gif finds its lump in the same way. ENDTEXT has no blinking cell, hence the single frame.
  expect_done(run({"gif", "two.wad", "ENDTEXT", "-o", "named.gif"}), "named.gif");
  GifFile gif = read_gif(dir / "named.gif");
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].picture, rasterised(second, o));
}

// A real ENDOOM that nobody here drew, read out by a WAD reader that is not
// ours.
TEST_F(EndoomPicture, Freedoom2sEndoomIsDrawnAsVgaTextModeDrawsIt) {
  if (access(kFreedoom2.c_str(), R_OK) != 0) GTEST_SKIP() << kFreedoom2 << " is missing (apt-get install freedoom)";
  // An empty string means the other reader is there; otherwise the text says what is missing. This
  // must come before reader_extract, which needs that reader.
  std::string missing = other_reader_missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  // The expected screen comes from the other reader, so a mistake in our own WAD reading can't
  // appear on both sides and cancel out.
  Bytes screen = reader_extract(kFreedoom2, "ENDOOM", dir / "endoom.lmp");
  // The rasteriser gets a bare pointer and no length, so a shorter lump must stop the test here.
  ASSERT_EQ(screen.size(), 4000u);

  expect_done(run({"png", kFreedoom2, "-o", "fd2.png"}), "fd2.png");
  vga::RasterOptions o;
  PngFile png = read_png(dir / "fd2.png");
  EXPECT_EQ(png.picture, rasterised(screen, o));
  // Not a blank picture: the logo is there in many colours.
  std::vector<bool> seen(1 << 24);
  int colours = 0;
  for (size_t i = 0; i < png.picture.rgb.size(); i += 3) {
    // The three bytes packed into 24 bits serve as an index into `seen`, which has one flag for
    // each possible colour.
    uint32_t c = png.picture.rgb[i] << 16 | png.picture.rgb[i + 1] << 8 | png.picture.rgb[i + 2];
    if (!seen[c]) ++colours, seen[c] = true;
  }
  EXPECT_GE(colours, 8);

  expect_done(run({"gif", kFreedoom2, "ENDOOM", "-o", "fd2.gif", "--cell-width", "8"}), "fd2.gif");
  o.cell_width = 8;
  GifFile gif = read_gif(dir / "fd2.gif");
  // The installed WAD decides whether anything blinks, so the expected frame count is worked out
  // from the screen itself.
  ASSERT_EQ(gif.frames.size(), vga::has_blinking_cell(screen.data()) ? 2u : 1u);
  EXPECT_EQ(gif.frames[0].picture, rasterised(screen, o));
}

// ---- errors ---------------------------------------------------------------

const std::string kOddName = "o\x1b[2J.png", kOddShown = "o\\x1B[2J.png";

class PictureErrors : public EndoomPicture, public ::testing::WithParamInterface<FailCase> {};

// Each case runs in a folder holding these same four files, and gives the arguments, the exit
// status and a piece of the message.
TEST_P(PictureErrors, SayWhatIsWrongAndWriteNothing) {
  const FailCase& c = GetParam();
  write_file(dir / "pic.bin", all_values_screen());
  // This WAD has no screen at all: MAP01 is empty and PLAYPAL has 768 bytes. It serves the cases
  // for no screen lump, no such lump and a lump of the wrong size.
  write_file(dir / "maps.wad", build_wad("PWAD", {{"MAP01", {}}, {"PLAYPAL", Bytes(768, 3)}}));
  write_file(dir / "taken.png", bytes_of("keep"));
  write_file(dir / "short.bin", Bytes(100, 7));
  expect_refused(c.args, c.status, c.message);
}

// Status 2 stands for a mistake on the command line and 1 for trouble with files.
// BadValueBeforeMissingFile has both, a scale of 0 and a file that isn't there, and expects 2:
// options are checked before files are opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureErrors,
    ::testing::Values(
        FailCase{"PngWithoutOutput", {"png", "pic.bin"}, 2, "png: missing -o FILE"},
        FailCase{"GifWithoutOutput", {"gif", "pic.bin"}, 2, "gif: missing -o FILE"},
        FailCase{"PngWithoutFile", {"png", "-o", "x.png"}, 2, "png: missing arguments"},
        FailCase{"TooManyOperands", {"png", "maps.wad", "ENDOOM", "more", "-o", "x.png"}, 2, "too many arguments"},
        FailCase{"ScaleZero", {"png", "pic.bin", "-o", "x.png", "--scale", "0"}, 2, "--scale takes a whole number"},
        FailCase{"ScaleTooLarge", {"gif", "pic.bin", "-o", "x.gif", "--scale", "9"}, 2, "not '9'"},
        FailCase{"ScaleNotANumber", {"png", "pic.bin", "-o", "x.png", "--scale=2x"}, 2, "not '2x'"},
        FailCase{"ScaleNegative", {"png", "pic.bin", "-o", "x.png", "--scale=-1"}, 2, "not '-1'"},
        FailCase{"ScaleEmpty", {"png", "pic.bin", "-o", "x.png", "--scale="}, 2, "--scale takes a whole number"},
        FailCase{"ScaleWithoutValue", {"png", "pic.bin", "-o", "x.png", "--scale"}, 2, "--scale needs a value"},
        FailCase{"ScaleTwice", {"png", "pic.bin", "-o", "x.png", "--scale=2", "--scale=2"}, 2, "only one --scale"},
        FailCase{
            "CellWidthSeven", {"png", "pic.bin", "-o", "x.png", "--cell-width", "7"}, 2, "--cell-width takes 8 or 9"},
        FailCase{
            "BlinkWhat", {"png", "pic.bin", "-o", "x.png", "--blink", "off"}, 2, "--blink takes visible or hidden"},
        FailCase{"GifTakesNoBlink", {"gif", "pic.bin", "-o", "x.gif", "--blink", "hidden"}, 2, "takes no --blink"},
        FailCase{"ListTakesNoScale", {"list", "maps.wad", "--scale", "2"}, 2, "takes no --scale"},
        FailCase{
            "ExportTakesNoBlink", {"export", "pic.bin", "-o", "x.ans", "--blink", "hidden"}, 2, "takes no --blink"},
        FailCase{"PngTakesNoPrint", {"png", "pic.bin", "-o", "x.png", "--print"}, 2, "takes no --print"},
        FailCase{"NotALumpName", {"png", "maps.wad", "TOOLONGNAME", "-o", "x.png"}, 2, "is not a lump name"},
        FailCase{"BadValueBeforeMissingFile", {"png", "none.bin", "-o", "x.png", "--scale", "0"}, 2, "--scale"},
        FailCase{"MissingFile", {"png", "none.bin", "-o", "x.png"}, 1, "'none.bin': no such file"},
        FailCase{"NotAScreen", {"gif", "short.bin", "-o", "x.gif"}, 1, "neither a 4000-byte screen nor a WAD"},
        FailCase{"LumpOfAScreenFile", {"png", "pic.bin", "ENDOOM", "-o", "x.png"}, 1, "'pic.bin'"},
        FailCase{"NoScreenLump", {"png", "maps.wad", "-o", "x.png"}, 1, "no text-screen lump"},
        FailCase{"NoSuchLump", {"gif", "maps.wad", "ENDOOM", "-o", "x.gif"}, 1, "no lump named ENDOOM"},
        FailCase{"LumpNotAScreen", {"png", "maps.wad", "PLAYPAL", "-o", "x.png"}, 1, "not a 4000-byte screen"},
        FailCase{"OutputTaken", {"png", "pic.bin", "-o", "taken.png"}, 1, "'taken.png' already exists (use --force"},
        FailCase{"GifOutputTaken", {"gif", "pic.bin", "-o", "taken.png"}, 1, "already exists"},
        FailCase{"OutputInAMissingFolder", {"png", "pic.bin", "-o", "no/such/x.png"}, 1, "'no/such/x.png': cannot"},
        FailCase{"OutputIsAFolder", {"png", "pic.bin", "-o", ".", "--force"}, 1, "'.': not a regular file"},
        FailCase{"OddValueEscaped", {"png", "pic.bin", "-o", "x.png", "--scale", "x\x1b[2J"}, 2, "not 'x\\x1B[2J'"}),
    [](const auto& p) { return std::string(p.param.name); });

// Both spellings are used, --force after the other arguments and -f among them.
TEST_F(EndoomPicture, ForceReplacesAnExistingOutputWithThePicture) {
  Bytes screen = all_values_screen();
  write_file(dir / "pic.bin", screen);
  for (const char* out : {"old.png", "old.gif"}) {
    write_file(dir / out, bytes_of("old"));
    // 0640 differs from the 0644 a new file gets under the common umask of 022, so a replacement
    // that didn't carry the old mode over would be noticed.
    chmod((dir / out).c_str(), 0640);
  }
  expect_done(run({"png", "pic.bin", "-o", "old.png", "--force"}), "old.png");
  expect_done(run({"gif", "pic.bin", "-f", "-o", "old.gif"}), "old.gif");
  vga::RasterOptions o;
  EXPECT_EQ(read_png(dir / "old.png").picture, rasterised(screen, o));
  EXPECT_EQ(read_gif(dir / "old.gif").frames.size(), 2u);
  for (const char* out : {"old.png", "old.gif"}) {
    struct stat st;
    ASSERT_EQ(stat((dir / out).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << out;  // the old file's permissions stay
  }
  EXPECT_EQ(dir.snapshot().size(), 3u);  // no temporary file left
}

TEST_F(EndoomPicture, ANewPictureTakesTheUsualPermissionsAndLeavesNoTemporaryFile) {
  write_file(dir / "pic.bin", all_values_screen());
  // POSIX umask can't be read without setting it, so it is set to 0 and put back at once, before
  // the command runs.
  mode_t mask = umask(0);
  umask(mask);
  // The name holds a terminal escape sequence. The file must get those exact bytes, while the
  // message must show them as \x1B so that the terminal doesn't act on them.
  expect_done(run({"png", "pic.bin", "-o", kOddName}), kOddShown);
  struct stat st;
  ASSERT_EQ(stat((dir / kOddName).c_str(), &st), 0);
  // Under a umask of 022 this is 0644. A temporary file made with private permissions and then
  // renamed would fail here.
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  auto files = dir.snapshot();
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files.count(kOddName), 1u);
}

// The link exists but its target doesn't. A check that follows links would find nothing in the
// way, and writing would then create the target.
TEST_F(EndoomPicture, ADanglingLinkIsNotWrittenThrough) {
  write_file(dir / "pic.bin", all_values_screen());
  ASSERT_EQ(symlink("elsewhere.png", (dir / "link.png").c_str()), 0);
  Result r = run({"png", "pic.bin", "-o", "link.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
  // Nothing may have appeared at the link's target.
  EXPECT_NE(access((dir / "elsewhere.png").c_str(), F_OK), 0);
}

// ---- the looks and the aspect ------------------------------------------------

struct LookCase {
  const char* look;
  // Width and height are those of the whole picture, the quit row included; delay is in hundredths
  // of a second, as a GIF stores it.
  int width, height, cell_width, delay;
  // True when a 26th text row stands below the screen, 16 lines more: 416 in place of 400.
  bool quit_row;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.look; }

// The width is 80 times the cell width, 640 or 720. dos and helion differ in nothing but the delay
// here, so it takes the GIF test to tell them apart.
const LookCase kLookCases[] = {
    {"dos", 720, 400, 9, 23, false},
    {"chocolate", 640, 400, 8, 25, false},
    {"gzdoom", 640, 416, 8, 27, true},
    {"helion", 720, 400, 9, 50, false},
};

// A screen with one blinking cell among the rest.
Bytes blinking_screen() {
  Bytes b = all_values_screen();
  // Attributes are at the odd offsets. Clearing must come before the one blinking cell is set, or
  // it would be cleared too.
  for (size_t i = 1; i < b.size(); i += 2) b[i] &= 0x7F;
  b[(3 * 80 + 4) * 2] = 'B';
  // Row 3, column 4 is cell 244, bytes 488 and 489. 0x9F is the blink bit with white on blue, so
  // the two phases really differ.
  b[(3 * 80 + 4) * 2 + 1] = 0x9F;
  return b;
}

// The pixel as 0xRRGGBB, the form in which vga::pc_rgb's colours are compared with it. x and y
// aren't checked and must lie inside the picture.
uint32_t rgb_at(const Picture& p, int x, int y) {
  const uint8_t* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
  return static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
}

// The rows of `p` from `top`, `rows` of them, as their own picture.
Picture rows_of(const Picture& p, int top, int rows) {
  // The copy isn't bounds-checked: top + rows must not exceed p.height, so callers assert the
  // height first.
  Picture part{p.width, rows, {}};
  auto from = p.rgb.begin() + static_cast<long>(top) * p.width * 3;
  part.rgb.assign(from, from + static_cast<long>(rows) * p.width * 3);
  return part;
}

// The 26th row as the port draws it: its quit line in the ROM font, grey on
// black, in 8-pixel cells from the row's left edge.
void expect_quit_row(const Picture& p, int top) {
  const std::string line = "Press any key to quit.";
  int grey = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < p.width; ++x) {
      size_t cell = static_cast<size_t>(x / 8);
      // A glyph is 16 bytes, one a line, with the leftmost pixel in the highest bit. At x = 10 the
      // cell is 1, the letter r (114), so the byte is 1824 + y and the bit is 5. Past the 22
      // characters the length test keeps the index in range and expects black.
      bool on = cell < line.size() &&
                (vga::kRomFont[static_cast<uint8_t>(line[cell]) * 16 + y] >> (7 - x % 8) & 1);
      ASSERT_EQ(rgb_at(p, x, top + y), on ? 0x808080u : 0u) << "at " << x << "," << top + y;
      grey += on;
    }
  }
  // Were the font's glyphs empty, an all-black row would match them; the count of lit pixels rules
  // that out.
  EXPECT_GT(grey, 100);
}

class LookPictures : public EndoomPicture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookPictures, PngHasTheLooksSizeCellsAndRows) {
  const LookCase& c = GetParam();
  Bytes screen = all_values_screen();
  write_file(dir / "pic.bin", screen);
  expect_done(run({"png", "pic.bin", "-o", "out.png", "--look", c.look}), "out.png");
  PngFile png = read_png(dir / "out.png");
  // The size is asserted first because the row comparisons below cut 400 rows, and for gzdoom 16
  // more, without checking.
  ASSERT_EQ(png.picture.width, c.width);
  ASSERT_EQ(png.picture.height, c.height);
  EXPECT_TRUE(png.palette);
  vga::RasterOptions o;
  o.cell_width = c.cell_width;
  EXPECT_EQ(rows_of(png.picture, 0, 400), rasterised(screen, o));
  if (c.quit_row) {
    expect_quit_row(png.picture, 400);
    // The quit line's grey, 0x808080, isn't among the 16 text colours, so it adds one to the
    // palette.
    EXPECT_EQ(png.colours, 17);
    EXPECT_EQ(png.bit_depth, 8) << "a 17th colour needs more than four bits";
  } else {
    EXPECT_EQ(png.bit_depth, 4);
  }
}

TEST_P(LookPictures, GifBlinksAtTheLooksRateInHundredths) {
  const LookCase& c = GetParam();
  Bytes screen = blinking_screen();
  write_file(dir / "pic.bin", screen);
  expect_done(run({"gif", "pic.bin", "-o", "out.gif", "--look", c.look}), "out.gif");
  GifFile gif = read_gif(dir / "out.gif");
  EXPECT_EQ(gif.width, c.width);
  EXPECT_EQ(gif.height, c.height);
  EXPECT_TRUE(gif.loops_for_ever);
  ASSERT_EQ(gif.frames.size(), 2u);
  vga::RasterOptions o;
  o.cell_width = c.cell_width;
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f == 0 ? "visible phase" : "hidden phase");
    EXPECT_EQ(gif.frames[f].delay, c.delay);
    // The first frame is the visible phase and the second the hidden one.
    o.blink_visible = f == 0;
    EXPECT_EQ(rows_of(gif.frames[f].picture, 0, 400), rasterised(screen, o));
    // The quit row must be the same in both frames, as it doesn't blink.
    if (c.quit_row) expect_quit_row(gif.frames[f].picture, 400);
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, LookPictures, ::testing::ValuesIn(kLookCases),
                         [](const auto& p) { return std::string(p.param.look); });

// The same picture; only the GIF's delay is chocolate's own 250 ms.
TEST_F(EndoomPicture, LookChocolateIsCellWidthEightAndAgreeingOptionsAreTaken) {
  write_file(dir / "pic.bin", blinking_screen());
  expect_done(run({"png", "pic.bin", "-o", "a.png", "--look", "chocolate"}), "a.png");
  expect_done(run({"png", "pic.bin", "-o", "b.png", "--cell-width", "8"}), "b.png");
  // Giving the look and the cell width it stands for together is allowed; LookErrors has the pairs
  // that disagree.
  expect_done(run({"png", "pic.bin", "-o", "c.png", "--look=chocolate", "--cell-width=8"}), "c.png");
  // Whole files are compared here, not just pixels: the look may leave no other trace in the PNG.
  EXPECT_EQ(read_file(dir / "a.png"), read_file(dir / "b.png"));
  EXPECT_EQ(read_file(dir / "a.png"), read_file(dir / "c.png"));
  expect_done(run({"gif", "pic.bin", "-o", "a.gif", "--look", "chocolate"}), "a.gif");
  expect_done(run({"gif", "pic.bin", "-o", "b.gif", "--cell-width", "8"}), "b.gif");
  GifFile look = read_gif(dir / "a.gif"), width = read_gif(dir / "b.gif");
  ASSERT_EQ(look.frames.size(), 2u);
  ASSERT_EQ(width.frames.size(), 2u);
  for (int f = 0; f < 2; ++f) {
    EXPECT_EQ(look.frames[f].picture, width.frames[f].picture);
    EXPECT_EQ(look.frames[f].delay, 25);
    // --cell-width 8 alone doesn't choose chocolate's rate; without a look the delay stays at 23.
    EXPECT_EQ(width.frames[f].delay, 23);
  }
}

struct AspectCase {
  const char* name;
  std::vector<std::string> options;
  // raster_height is the height before stretching, height the one after. Each pair gives a 4:3
  // picture: 720 by 540, 640 by 480, 1440 by 1080.
  int width, height, raster_height;
};

void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.name; }

class AspectPictures : public EndoomPicture, public ::testing::WithParamInterface<AspectCase> {};

// Every row of the stretched picture is a row of the square one, the rows
// in order, and no pixel takes a colour the 16 don't have.
TEST_P(AspectPictures, RepeatRowsOfTheSquarePictureInTheSixteenColours) {
  const AspectCase& c = GetParam();
  write_file(dir / "pic.bin", all_values_screen());
  std::vector<std::string> square = {"png", "pic.bin", "-o", "square.png"}, dos = {"png", "pic.bin", "-o", "dos.png"};
  square.insert(square.end(), c.options.begin(), c.options.end());
  dos.insert(dos.end(), c.options.begin(), c.options.end());
  // The two commands differ in --aspect and the output name alone, so every difference between the
  // pictures comes from the stretch.
  dos.insert(dos.end(), {"--aspect", "dos"});
  expect_done(run(square), "square.png");
  expect_done(run(dos), "dos.png");
  Picture flat = read_png(dir / "square.png").picture, tall = read_png(dir / "dos.png").picture;
  ASSERT_EQ(flat.height, c.raster_height);
  ASSERT_EQ(tall.width, c.width);
  ASSERT_EQ(tall.height, c.height);
  std::vector<uint32_t> palette;
  for (int i = 0; i < 16; ++i) palette.push_back(vga::pc_rgb(i));
  int repeated = 0;
  for (int y = 0; y < tall.height; ++y) {
    // The source row is the quotient rounded down. From 400 to 540 rows, y = 0 and 1 both give row
    // 0, 2 gives 1, 3 and 4 give 2, and the last, 539, gives 399.
    int from = static_cast<int>(static_cast<long long>(y) * flat.height / tall.height);
    ASSERT_EQ(rows_of(tall, y, 1), rows_of(flat, from, 1)) << "row " << y;
    if (y > 0 && from == static_cast<int>(static_cast<long long>(y - 1) * flat.height / tall.height)) ++repeated;
  }
  // When each square row is used at least once, the repeats make up exactly the difference in
  // height, 540 - 400 = 140 in the first case. A dropped row would raise the count.
  EXPECT_EQ(repeated, c.height - c.raster_height);
  // Blending neighbouring rows would make in-between colours, which this search of the palette
  // would catch.
  for (int y = 0; y < tall.height; ++y)
    for (int x = 0; x < tall.width; ++x)
      ASSERT_NE(std::find(palette.begin(), palette.end(), rgb_at(tall, x, y)), palette.end()) << x << "," << y;
  expect_done(run({"gif", "pic.bin", "-o", "dos.gif", "--aspect=dos"}), "dos.gif");
  GifFile gif = read_gif(dir / "dos.gif");
  // The GIF is made without the case's options, so its height is 540 in all three cases.
  EXPECT_EQ(gif.height, 540);
}

INSTANTIATE_TEST_SUITE_P(Aspects, AspectPictures,
                         ::testing::Values(AspectCase{"Dos", {}, 720, 540, 400},
                                           AspectCase{"Chocolate", {"--look", "chocolate"}, 640, 480, 400},
                                           AspectCase{"DosAtScaleTwo", {"--scale", "2"}, 1440, 1080, 800}),
                         [](const auto& p) { return std::string(p.param.name); });

class LookErrors : public EndoomPicture, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LookErrors, AreRefusedAsCommandLineMistakes) {
  const FailCase& c = GetParam();
  write_file(dir / "pic.bin", all_values_screen());
  expect_refused(c.args, c.status, c.message);
}

// A look fixes the cell width, so a contradicting --cell-width is refused and neither option wins
// silently. The pair is tried in both orders, and repeating --look is refused even with the same
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookErrors,
    ::testing::Values(
        FailCase{"DosWithEightWideCells", {"png", "pic.bin", "-o", "x.png", "--look", "dos", "--cell-width", "8"}, 2,
                 "--cell-width 8 disagrees with --look dos"},
        FailCase{"GzdoomWithNineWideCells", {"gif", "pic.bin", "-o", "x.gif", "--cell-width=9", "--look=gzdoom"}, 2,
                 "--cell-width 9 disagrees with --look gzdoom"},
        FailCase{"HelionWithEightWideCells", {"png", "pic.bin", "-o", "x.png", "--look=helion", "--cell-width=8"}, 2,
                 "disagrees"},
        FailCase{"NoSuchLook", {"png", "pic.bin", "-o", "x.png", "--look", "amiga"}, 2,
                 "--look takes dos, chocolate, gzdoom or helion, not 'amiga'"},
        FailCase{"NoSuchAspect", {"gif", "pic.bin", "-o", "x.gif", "--aspect", "wide"}, 2,
                 "--aspect takes square or dos, not 'wide'"},
        FailCase{"LookTwice", {"png", "pic.bin", "-o", "x.png", "--look=dos", "--look=dos"}, 2, "only one --look"},
        FailCase{"ExportTakesNoLook", {"export", "pic.bin", "-o", "x.ans", "--look", "dos"}, 2, "takes no"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tools_test
