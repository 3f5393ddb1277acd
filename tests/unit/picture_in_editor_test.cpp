// The editor opening a PNG, JPEG or GIF, on the command line and by F3:
// the picture is converted with the defaults, the document takes its name
// with .bin in place of its ending, and a save never writes the picture.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "modes/modes_state.h"
#include "screen/file_name.h"
#include "picture/convert.h"
#include "tests/support/picture_encoders.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

using support::banded;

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

std::string screen_text();

TEST(PictureInEditor, ADamagedPictureIsNotOpened) {
  WorkDir dir;
  Screen png = support::png_of(banded());
  png.resize(png.size() / 2);
  write_file("cut.png", png);
  write_file("doc.bin", pattern(1));
  run({"doc.bin"}, Script().key(kF3).text("cut.png").key(kEnter));
  const std::string shown = screen_text();
  EXPECT_NE(shown.find("The file cut.png could not be loaded!"), std::string::npos) << shown;
  // And why: the picture's reader says what is wrong with it.
  const std::string reason = picture::convert_picture_file(png.data(), png.size(), 80, 25, {}).error;
  ASSERT_FALSE(reason.empty());
  EXPECT_NE(shown.find(reason.substr(1)), std::string::npos) << reason << "\n" << shown;
  EXPECT_STREQ(file_name.name(), "doc.bin");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"doc.bin", "cut.png"}));
}

// What the framed window says, its rows' text joined by single spaces
// (a message breaks between words), or the screen when no window is up.
std::string screen_text() {
  std::string said, all;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = row_text(row);
    all += text + "\n";
    const size_t left = text.find(static_cast<char>(0xB3));
    const size_t right = left == std::string::npos ? left : text.find(static_cast<char>(0xB3), left + 1);
    if (right == std::string::npos) continue;
    std::string inside = text.substr(left + 1, right - left - 1);
    inside.erase(0, inside.find_first_not_of(' '));
    inside.erase(inside.find_last_not_of(' ') + 1);
    if (!inside.empty()) said += (said.empty() ? "" : " ") + inside;
  }
  return said.empty() ? all : said;
}

// On the command line a picture that can't be read ends the start as any
// file that can't be loaded does, and says why on a line of its own.
TEST(PictureInEditor, ADamagedPictureOnTheCommandLineSaysWhy) {
  WorkDir dir;
  Screen png = support::png_of(banded());
  png.resize(png.size() / 2);
  write_file("cut.png", png);
  Result r = run({"cut.png"}, Script());
  EXPECT_EQ(r.status, 1);
  const std::string reason = picture::convert_picture_file(png.data(), png.size(), 80, 25, {}).error;
  EXPECT_EQ(r.out, "\n\nPlease check file cut.png, I can't load it!\n(" + reason + ")\n");
}

constexpr uint16_t kAltI = 0x1700, kEsc = 0x011B;

// Alt-I before any selection: the picture converted to the whole screen
// floats at the pointer; a click at (1, 1) stamps all of it, one undo step.
TEST(PictureInEditor, AltIFloatsThePictureAtTheScreensSizeAndAClickStampsIt) {
  WorkDir dir;
  Screen png = support::png_of(banded());
  write_file("logo.png", png);
  write_file("doc.bin", pattern(2));
  Script s = Script().key(kAltI).text("logo.png").key(kEnter).move(1, 1);
  s = then(s, drag({{1, 1}}));
  s.key(kEsc);
  run({"doc.bin"}, s);
  EXPECT_EQ(document(), converted_by_default(png));
  EXPECT_EQ(modes_state.mode, EditMode::Block);
  EXPECT_STREQ(file_name.name(), "doc.bin") << "a stamp, not a load";
  s.key(alt('z'));
  run({"doc.bin"}, s);
  EXPECT_EQ(document(), pattern(2));
}

// After a selection of 20 x 5 cells (lifted, then dropped, then text
// editing), Alt-I converts to that size; Enter in its window takes the
// last picture again.
TEST(PictureInEditor, AltIConvertsToTheLastSelectionsSize) {
  WorkDir dir;
  Screen png = support::png_of(banded());
  write_file("logo.png", png);
  write_file("doc.bin", pattern(2));
  picture::Converted small = picture::convert_picture_file(png.data(), png.size(), 20, 5, {});
  ASSERT_EQ(small.cells.size(), 20u * 5 * 2);
  Script s = Script().key(alt('b'));
  s = then(s, drag({{3, 3}, {22, 7}}));
  s.key(kEsc).ctrl_key('t').key(kAltI).text("logo.png").key(kEnter).key(kEsc).key(kAltI).key(kEnter).move(41, 11);
  s = then(s, drag({{41, 11}}));
  s.key(kEsc);
  run({"doc.bin"}, s);
  const Screen now = document();
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 20; ++c) {
      const size_t at = static_cast<size_t>((r * 20 + c) * 2);
      ASSERT_EQ(ch_of(now, 41 + c, 11 + r), small.cells[at]) << c << "," << r;
      ASSERT_EQ(attr_of(now, 41 + c, 11 + r), small.cells[at + 1]) << c << "," << r;
    }
  EXPECT_EQ(differences(pattern(2), now).size() <= 100u, true);
  EXPECT_EQ(ch_of(now, 61, 11), ch_of(pattern(2), 61, 11)) << "nothing past the block";
}

// A file that is no picture, or a damaged one: the error window says why,
// and nothing floats.
TEST(PictureInEditor, AltISaysWhyAPictureCanNotBeConverted) {
  WorkDir dir;
  Screen png = support::png_of(banded());
  png.resize(png.size() / 2);
  write_file("cut.png", png);
  write_file("words.txt", Screen{'h', 'i', '\n'});
  write_file("doc.bin", pattern(2));
  run({"doc.bin"}, Script().key(kAltI).text("words.txt").key(kEnter));
  EXPECT_NE(screen_text().find("Not a PNG, JPEG or GIF picture."), std::string::npos) << screen_text();
  run({"doc.bin"}, Script().key(kAltI).text("gone.png").key(kEnter));
  EXPECT_NE(screen_text().find("There is no such file."), std::string::npos) << screen_text();
  run({"doc.bin"}, Script().key(kAltI).text("cut.png").key(kEnter).key(kEsc));
  EXPECT_EQ(document(), pattern(2));
  EXPECT_FALSE(modes_state.block.floating);
  EXPECT_TRUE(modes_state.text_editing);
}

}  // namespace
