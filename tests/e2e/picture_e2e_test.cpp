// A PNG opened at a real terminal: `vellumix logo.png` shows the picture
// made into cells, and F2 Enter writes logo.bin, leaving logo.png as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/e2e_editor.h"
#include "tests/support/picture_encoders.h"

namespace e2e {
namespace {

TEST(PictureAtTheTerminal, OpensConvertedAndF2EnterWritesTheBinName) {
  // Letters in bright colours on dark ones, as text mode draws them: no
  // other cell draws the same, so the conversion gives exactly these back.
  Picture doc;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      int fg = 8 + (row * 3 + col) % 8, bg = (row + col) % 8;
      doc.set(col, row, static_cast<uint8_t>('A' + (row * 7 + col) % 26), static_cast<uint8_t>(bg << 4 | fg));
    }
  const std::string& cells = doc.bytes();
  support::Rgba drawn = support::drawn_screen(reinterpret_cast<const uint8_t*>(cells.data()), 9);
  std::vector<uint8_t> png = support::png_of(drawn);
  const std::string png_bytes(png.begin(), png.end());
  TempDir dir;
  write_file(dir / "logo.png", png_bytes);

  PtyTerminal t;
  t.start(editor({"logo.png"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  ASSERT_EQ(close_banner(t, doc), "") << t.screen_text();
  t.send(key::F2);
  ASSERT_TRUE(t.wait_shown("Save a file")) << t.screen_text();
  EXPECT_TRUE(t.find_text("logo.bin")) << t.screen_text();
  t.send(key::Enter);
  ASSERT_TRUE(t.wait_until([&] { return read_file(dir / "logo.bin") == doc.bytes(); }))
      << image_difference(read_file(dir / "logo.bin"), doc.bytes());
  EXPECT_EQ(read_file(dir / "logo.png"), png_bytes);

  t.send(key::Esc);
  ASSERT_TRUE(t.wait_shown("Do you want to quit?")) << t.screen_text();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
}

}  // namespace
}  // namespace e2e
