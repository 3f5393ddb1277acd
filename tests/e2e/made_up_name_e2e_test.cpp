// Art opened at a real terminal goes under a name the editor made up
// (keep.ans as keep.bin); when another screen already has that name, F2
// Enter asks before writing over it.
#include <gtest/gtest.h>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

TEST(MadeUpName, F2EnterAsksBeforeWritingOverAnotherScreenOfTheArtsBinName) {
  TempDir dir;
  Picture other('#', 0x1E);
  write_file(dir / "keep.bin", other.bytes());
  write_file(dir / "keep.ans", std::string("\x1b[1;33mart\x1b[0m here\r\n"));
  Picture doc;
  for (int col = 0; col < 3; ++col) doc.set(col, 0, static_cast<uint8_t>("art"[col]), 0x0E);
  for (int col = 4; col < 8; ++col) doc.set(col, 0, static_cast<uint8_t>("here"[col - 4]), 0x07);

  PtyTerminal t;
  t.start(editor({"keep.ans"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  ASSERT_EQ(close_banner(t, doc), "") << t.screen_text();

  t.send("hi");
  doc.set(0, 0, 'h', 0x07);
  doc.set(1, 0, 'i', 0x07);
  ASSERT_TRUE(t.wait_until([&] { return picture_problem(t, doc, std::pair{79, 24}).empty(); })) << t.screen_text();
  const std::string question = "exists. Overwrite? (y/n)";
  auto save = [&] {
    t.send(key::F2);
    ASSERT_TRUE(t.wait_shown("Save a file")) << t.screen_text();
    EXPECT_TRUE(t.find_text("keep.bin")) << t.screen_text();
    t.send(key::Enter);
  };

  ASSERT_NO_FATAL_FAILURE(save());
  ASSERT_TRUE(t.wait_shown(question)) << t.screen_text();
  EXPECT_TRUE(t.find_text("keep.bin")) << t.screen_text();
  t.send("n");
  ASSERT_TRUE(t.wait_until([&] { return picture_problem(t, doc, std::pair{79, 24}).empty(); })) << t.screen_text();
  EXPECT_EQ(read_file(dir / "keep.bin"), other.bytes()) << "left byte for byte";

  ASSERT_NO_FATAL_FAILURE(save());
  ASSERT_TRUE(t.wait_shown(question)) << t.screen_text();
  t.send("y");
  ASSERT_TRUE(t.wait_until([&] { return read_file(dir / "keep.bin") == doc.bytes(); }))
      << image_difference(read_file(dir / "keep.bin"), doc.bytes());

  // Written by the editor, the file is the document's own: no question.
  t.send("!");
  doc.set(2, 0, '!', 0x07);
  ASSERT_NO_FATAL_FAILURE(save());
  ASSERT_TRUE(t.wait_until([&] { return read_file(dir / "keep.bin") == doc.bytes(); }))
      << t.screen_text() << image_difference(read_file(dir / "keep.bin"), doc.bytes());
  EXPECT_FALSE(t.find_text(question));
  EXPECT_EQ(read_file(dir / "keep.ans"), "\x1b[1;33mart\x1b[0m here\r\n");

  t.send(key::Esc);
  ASSERT_TRUE(t.wait_shown("Do you want to quit?")) << t.screen_text();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
}

}  // namespace
}  // namespace e2e
