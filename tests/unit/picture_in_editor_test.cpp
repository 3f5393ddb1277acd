// The editor opening a PNG, JPEG or GIF, on the command line and by F3:
// the picture is converted with the defaults, the document takes its name
// with .bin in place of its ending, and a save never writes the picture.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "picture/convert.h"
#include "tests/support/picture_encoders.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// A picture with something in it: bands of colour and a diagonal.
support::Rgba banded() {
  support::Rgba p = support::solid(320, 200, 0x202020);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t* px = p.at(x, y);
      px[0] = static_cast<uint8_t>(x * 255 / 319);
      px[1] = static_cast<uint8_t>(y * 255 / 199);
      if (x / 2 == y) px[2] = 255;
    }
  return p;
}

Screen converted_by_default(const Screen& file) {
  picture::Converted c = picture::convert_picture_file(file.data(), file.size(), 80, 25, {});
  EXPECT_EQ(c.error, "");
  return c.cells;
}

TEST(PictureInEditor, TheCommandLineOpensAPngAndF2EnterWritesItsBinName) {
  WorkDir dir;
  Screen png = support::png_of(banded());
  write_file("logo.png", png);
  Result r = run({"logo.png"}, Script().key(kF2).key(kEnter));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_STREQ(file_name.name(), "logo.bin");
  Screen expected = converted_by_default(png);
  ASSERT_EQ(expected.size(), 4000u);
  EXPECT_EQ(read_file("logo.bin"), expected);
  EXPECT_EQ(read_file("logo.png"), png);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"logo.png", "logo.bin"}));
}

TEST(PictureInEditor, F3OpensAGifByWhatItHoldsAsALoad) {
  WorkDir dir;
  Screen gif = support::gif_of({support::solid(64, 64, 0x0000AA)});
  write_file("pic.dat", gif);
  write_file("doc.bin", pattern(1));
  Result r = run({"doc.bin"}, Script().key(kF3).text("pic.dat").key(kEnter));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(document(), converted_by_default(gif));
  EXPECT_STREQ(file_name.name(), "pic.bin");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"doc.bin", "pic.dat"}));
  // The load is an undo step: Alt-Z gives the screen before it.
  run({"doc.bin"}, Script().key(kF3).text("pic.dat").key(kEnter).key(alt('z')));
  EXPECT_EQ(document(), pattern(1));
}

TEST(PictureInEditor, AJpegNamedAsArtIsStillAPicture) {
  WorkDir dir;
  Screen jpeg = support::jpeg_of(banded(), 90);
  write_file("photo.ans", jpeg);
  run({"photo.ans"}, Script());
  EXPECT_EQ(document(), converted_by_default(jpeg));
  EXPECT_STREQ(file_name.name(), "photo.bin");
}

TEST(PictureInEditor, ADamagedPictureIsNotOpened) {
  WorkDir dir;
  Screen png = support::png_of(banded());
  png.resize(png.size() / 2);
  write_file("cut.png", png);
  write_file("doc.bin", pattern(1));
  run({"doc.bin"}, Script().key(kF3).text("cut.png").key(kEnter));
  bool told = false;
  for (int row = 1; row <= 25; ++row)
    told = told || row_text(row).find("The file cut.png could not be loaded!") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_STREQ(file_name.name(), "doc.bin");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"doc.bin", "cut.png"}));
}

}  // namespace
