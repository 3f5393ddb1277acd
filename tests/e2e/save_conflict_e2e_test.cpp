// Two editors on one file: the second save asks before it writes over what
// the first one saved, and n keeps the other's work.
#include <gtest/gtest.h>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Starts an editor on pic.bin in dir and closes its banner.
void open_editor(PtyTerminal& t, const TempDir& dir, const Picture& doc) {
  t.start(editor({"pic.bin"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  ASSERT_EQ(close_banner(t, doc), "") << t.screen_text();
}

// Types at the top-left and saves under the current name.
void type_and_save(PtyTerminal& t, std::string_view text) {
  t.send(text);
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(0).substr(0, text.size()) == text; })) << t.screen_text();
  t.send(key::F2);
  ASSERT_TRUE(t.wait_shown("Save a file")) << t.screen_text();
  t.send(key::Enter);
}

// The document with text typed at the top-left in light grey.
Picture typed(Picture p, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) p.set(static_cast<int>(i), 0, static_cast<uint8_t>(text[i]), 0x07);
  return p;
}

TEST(SaveConflict, TheSecondSaveAsksAndNKeepsTheOtherEditorsWork) {
  TempDir dir;
  const Picture blank;
  write_file(dir / "pic.bin", blank.bytes());
  PtyTerminal first, second;
  ASSERT_NO_FATAL_FAILURE(open_editor(first, dir, blank));
  ASSERT_NO_FATAL_FAILURE(open_editor(second, dir, blank));

  ASSERT_NO_FATAL_FAILURE(type_and_save(second, "second"));
  ASSERT_TRUE(second.wait_until([&] { return read_file(dir / "pic.bin") == typed(blank, "second").bytes(); }));

  ASSERT_NO_FATAL_FAILURE(type_and_save(first, "first"));
  const std::string question = "changed on disk. Overwrite? (y/n)";
  ASSERT_TRUE(first.wait_shown(question)) << first.screen_text();
  EXPECT_TRUE(first.find_text("pic.bin")) << first.screen_text();
  // Only a typed n or y answers.
  first.send("N");
  first.send(key::Enter);
  first.send("n");
  ASSERT_TRUE(first.wait_until([&] { return picture_problem(first, typed(blank, "first"), std::pair{79, 24}).empty(); }))
      << first.screen_text();
  EXPECT_EQ(read_file(dir / "pic.bin"), typed(blank, "second").bytes());

  // Asked again, y writes it; after that the file is this editor's own.
  first.send(key::F2);
  ASSERT_TRUE(first.wait_shown("Save a file")) << first.screen_text();
  first.send(key::Enter);
  ASSERT_TRUE(first.wait_shown(question)) << first.screen_text();
  first.send("y");
  ASSERT_TRUE(first.wait_until([&] { return read_file(dir / "pic.bin") == typed(blank, "first").bytes(); }));
  first.send("!");
  first.send(key::F2);
  ASSERT_TRUE(first.wait_shown("Save a file")) << first.screen_text();
  first.send(key::Enter);
  ASSERT_TRUE(first.wait_until([&] { return read_file(dir / "pic.bin") == typed(blank, "first!").bytes(); }))
      << first.screen_text();
  EXPECT_FALSE(first.find_text(question));

  for (PtyTerminal* t : {&first, &second}) {
    t->send(key::Esc);
    ASSERT_TRUE(t->wait_shown("Do you want to quit?")) << t->screen_text();
    t->send("y");
    EXPECT_EQ(t->wait_exit(), ExitStatus::exited(0));
  }
}

}  // namespace
}  // namespace e2e
