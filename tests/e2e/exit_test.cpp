// Every way out of the editor gives the terminal back; the ones that lose
// the terminal leave an emergency copy of the document.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>

#include "tests/e2e/pty_terminal.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

Picture small_picture() {
  Picture p(0xB0, 0x17);
  for (int col = 0; col < 80; ++col) p.set(col, 0, static_cast<uint8_t>(col), static_cast<uint8_t>(0x80 | col));
  p.set(40, 12, 0xDB, 0x4E);
  p.set(79, 24, 0x02, 0x3F);
  return p;
}

TEST(Exit, RunningEditorTakesTheTerminalOver) {
  TempDir dir;
  write_file(dir / "pic.bin", small_picture().bytes());
  PtyTerminal t;
  t.start(editor({"pic.bin"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  EXPECT_TRUE(t.alt_screen());
  EXPECT_NE(t.mouse_mode(), 0);
  EXPECT_EQ(t.mouse_mode(), 3);  // any motion, not only with a button held
  EXPECT_FALSE(t.cursor_visible());
  ModeLog modes = scan_modes(t.raw_output());
  for (int mode : {1049, 1000, 1002, 1003, 1006, 2004}) EXPECT_EQ(modes.mode(mode), true) << "?" << mode;
  termios now = t.termios_now();
  EXPECT_FALSE(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(now.c_iflag & (IXON | ICRNL));
  EXPECT_FALSE(now.c_oflag & OPOST);
}

TEST(Exit, QuittingGivesTheTerminalBackWithStatusZero) {
  TempDir dir;
  Picture picture = small_picture();
  write_file(dir / "pic.bin", picture.bytes());
  PtyTerminal t;
  t.start(editor({"pic.bin"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  ASSERT_EQ(close_banner(t, picture, {0, 24}), "") << t.screen_text();
  t.send(key::Esc);
  ASSERT_TRUE(t.wait_for_text("Do you want to quit?")) << t.screen_text();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0)) << printable(t.raw_output().substr(t.raw_output().size() - 200));
  EXPECT_EQ(given_back_problem(t), "");
  EXPECT_EQ(t.stderr_output(), "");
  EXPECT_EQ(image_difference(read_file(dir / "pic.bin"), picture.bytes()), "");
}

struct BreakCase {
  const char* name;
  bool after_banner;
  friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
};

class BreakSignal : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakSignal, EndsWithStatusZeroAndGivesTheTerminalBack) {
  TempDir dir;
  Picture picture = small_picture();
  write_file(dir / "pic.bin", picture.bytes());
  PtyTerminal t;
  t.start(editor({"pic.bin"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  if (GetParam().after_banner) {
    ASSERT_EQ(close_banner(t, picture), "") << t.screen_text();
  }
  t.kill(SIGINT);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(given_back_problem(t), "");
  // The give-back comes last: nothing is drawn after it.
  const std::string& raw = t.raw_output();
  size_t left = raw.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(raw.substr(left + 8), "");
  // A break is not a hang-up: no copy is left behind.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "pic.bin");
}

INSTANTIATE_TEST_SUITE_P(When, BreakSignal,
                         ::testing::Values(BreakCase{"DuringTheBanner", false}, BreakCase{"WhileEditing", true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct HangUpCase {
  const char* name;
  int signal;
  bool with_file;     // pic.bin named on the command line
  bool after_banner;  // the banner closed, the pointer on the canvas
  bool copy_exists;   // an older emergency copy is in the way
  friend void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }
};

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, WritesTheDocumentToAFreshEmergencyCopy) {
  const HangUpCase& c = GetParam();
  TempDir dir;
  Picture picture = small_picture();
  if (c.with_file) write_file(dir / "pic.bin", picture.bytes());
  const std::string base = c.with_file ? "pic.bin.save" : "vellumix.save";
  const std::string older = "an older copy, not to be touched";
  if (c.copy_exists) write_file(dir / base, older);

  PtyTerminal t;
  t.start(editor(c.with_file ? std::vector<std::string>{"pic.bin"} : std::vector<std::string>{}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  // Without a file the document is the cleared canvas: blanks on light grey.
  Picture document = c.with_file ? picture : Picture(' ', 0x07);
  // The pointer is on the canvas once the banner is closed; neither it nor
  // the banner belongs in the copy.
  if (c.after_banner) {
    ASSERT_EQ(close_banner(t, document, {40, 12}), "") << t.screen_text();
  }
  t.kill(c.signal);
  ExitStatus status = t.wait_exit();
  EXPECT_EQ(status, ExitStatus::exited(128 + c.signal));
  EXPECT_EQ(given_back_problem(t), "");

  std::set<std::string> copies;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (name.rfind(base, 0) == 0) copies.insert(name);
  }
  if (c.copy_exists) {
    EXPECT_EQ(read_file(dir / base), older);
    copies.erase(base);
  }
  ASSERT_EQ(copies.size(), 1u) << "emergency copies: " << ::testing::PrintToString(copies)
                               << "; standard error: " << t.stderr_output();
  const std::string name = *copies.begin();
  std::string saved = read_file(dir / name);
  ASSERT_EQ(saved.size(), 4000u);
  if (c.with_file) {
    EXPECT_EQ(image_difference(saved, picture.bytes()), "");
  } else {
    Picture copy = Picture::from_bytes(saved);
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) {
        ASSERT_TRUE(copy.ch(col, row) == ' ' || copy.ch(col, row) == 0) << col << "," << row;
        ASSERT_EQ(copy.attr(col, row), 0x07) << col << "," << row;
      }
  }
  EXPECT_NE(t.stderr_output().find(name), std::string::npos) << t.stderr_output();
  if (c.with_file) {
    EXPECT_EQ(image_difference(read_file(dir / "pic.bin"), picture.bytes()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, HangUp,
    ::testing::Values(HangUpCase{"HupDuringTheBanner", SIGHUP, true, false, false},
                      HangUpCase{"TermWhileEditing", SIGTERM, true, true, false},
                      HangUpCase{"TermBesideAnOlderCopy", SIGTERM, true, false, true},
                      HangUpCase{"HupWithoutAFile", SIGHUP, false, true, false},
                      HangUpCase{"TermWithoutAFileBesideAnOlderCopy", SIGTERM, false, false, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
