// Every way out of the editor gives the terminal back; the ones that lose
// the terminal leave an emergency copy of the document.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "tests/support/e2e_editor.h"
#include "tests/support/placed_wad.h"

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
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.start(small_picture()));
  const PtyTerminal& t = e.t;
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
  Editor e(Pos{0, 24});
  ASSERT_NO_FATAL_FAILURE(e.open(small_picture()));
  PtyTerminal& t = e.t;
  t.send(key::Esc);
  ASSERT_TRUE(t.wait_for_text("Do you want to quit?")) << t.screen_text();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0)) << printable(t.raw_output().substr(t.raw_output().size() - 200));
  EXPECT_EQ(given_back_problem(t), "");
  EXPECT_EQ(t.stderr_output(), "");
  EXPECT_EQ(image_difference(read_file(e.dir / "pic.bin"), small_picture().bytes()), "");
}

// The terminal given back, and nothing written after the give-back.
void expect_given_back_last(const PtyTerminal& t) {
  EXPECT_EQ(given_back_problem(t), "");
  const std::string& raw = t.raw_output();
  size_t left = raw.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
  EXPECT_EQ(raw.substr(left + 8), "") << "drawn after the give-back";
  // Mouse reporting ends before the alternate screen is left.
  size_t mouse_off = raw.rfind("\x1b[?1000l");
  ASSERT_NE(mouse_off, std::string::npos) << "mouse reporting never switched off";
  EXPECT_LT(mouse_off, left);
  EXPECT_GT(mouse_off, raw.rfind("\x1b[?1000h"));
}

// Where the pointer waits once the banner is closed.
constexpr Pos kMiddle{40, 12};

// With the banner closed and the pointer at the middle: a click on (3, 2)
// and a "Q" typed there, as the document now holds it.
void type_an_edit(Editor& e) {
  e.click({3, 2});
  e.hover(kMiddle);
  e.type({3, 2}, "Q");
  ASSERT_TRUE(e.shows_doc());
}

using support::names_in;

struct BreakCase {
  const char* name;
  bool after_banner;
  bool edit;  // the document changed: the break sent from outside leaves a copy
  friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
};

class BreakSignal : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakSignal, EndsWithStatusZeroAndGivesTheTerminalBack) {
  const BreakCase& c = GetParam();
  const Picture picture = small_picture();
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.start(picture));
  PtyTerminal& t = e.t;
  const TempDir& dir = e.dir;
  if (c.after_banner) {
    ASSERT_EQ(close_banner(t, picture, kMiddle), "") << t.screen_text();
  }
  if (c.edit) {
    ASSERT_NO_FATAL_FAILURE(type_an_edit(e));
  }
  t.kill(SIGINT);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  expect_given_back_last(t);
  EXPECT_EQ(image_difference(read_file(dir / "pic.bin"), picture.bytes()), "");
  if (!c.edit) {
    // Nothing would be lost: no copy is left behind.
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"pic.bin"});
    EXPECT_EQ(t.stderr_output(), "");
    return;
  }
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"pic.bin", "pic.bin.save"}));
  EXPECT_EQ(image_difference(read_file(dir / "pic.bin.save"), e.doc.bytes()), "");
  EXPECT_NE(t.stderr_output().find("pic.bin.save"), std::string::npos) << t.stderr_output();
}

INSTANTIATE_TEST_SUITE_P(When, BreakSignal,
                         ::testing::Values(BreakCase{"DuringTheBanner", false, false},
                                           BreakCase{"WhileEditing", true, false},
                                           BreakCase{"AfterAnEdit", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct HangUpCase {
  const char* name;
  int signal;
  bool with_file;     // pic.bin named on the command line
  bool edit;          // the banner closed and the document changed
  bool copy_exists;   // an older emergency copy is in the way
  friend void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }
};

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, WritesTheDocumentToAFreshEmergencyCopy) {
  const HangUpCase& c = GetParam();
  Editor e(kMiddle);
  PtyTerminal& t = e.t;
  const TempDir& dir = e.dir;
  const Picture picture = small_picture();
  if (c.with_file) write_file(dir / "pic.bin", picture.bytes());
  const std::string base = c.with_file ? "pic.bin.save" : "vellumix.save";
  const std::string older = "an older copy, not to be touched";
  if (c.copy_exists) write_file(dir / base, older);

  t.start(editor(c.with_file ? std::vector<std::string>{"pic.bin"} : std::vector<std::string>{}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  // Without a file the document is the cleared canvas: blanks on light grey.
  e.doc = c.with_file ? picture : Picture(' ', 0x07);
  const Picture& document = e.doc;
  // The pointer is on the canvas once the banner is closed; neither it nor
  // the banner belongs in the copy.
  if (c.edit) {
    ASSERT_EQ(close_banner(t, document, kMiddle), "") << t.screen_text();
    ASSERT_NO_FATAL_FAILURE(type_an_edit(e));
  }
  t.kill(c.signal);
  ExitStatus status = t.wait_exit();
  EXPECT_EQ(status, ExitStatus::exited(128 + c.signal));
  expect_given_back_last(t);

  std::set<std::string> copies;
  for (const std::string& name : names_in(dir.path())) {
    if (name.rfind(base, 0) == 0) copies.insert(name);
  }
  if (c.copy_exists) {
    EXPECT_EQ(read_file(dir / base), older);
    copies.erase(base);
  }
  if (c.with_file) {
    EXPECT_EQ(image_difference(read_file(dir / "pic.bin"), picture.bytes()), "");
  }
  if (!c.edit) {
    // The document is the file as loaded, or the blank start: nothing to keep.
    EXPECT_TRUE(copies.empty()) << ::testing::PrintToString(copies);
    EXPECT_EQ(t.stderr_output(), "");
    return;
  }
  ASSERT_EQ(copies.size(), 1u) << "emergency copies: " << ::testing::PrintToString(copies)
                               << "; standard error: " << t.stderr_output();
  const std::string name = *copies.begin();
  EXPECT_EQ(name, c.copy_exists ? base + ".1" : base);
  std::string saved = read_file(dir / name);
  ASSERT_EQ(saved.size(), 4000u);
  if (c.with_file) {
    EXPECT_EQ(image_difference(saved, document.bytes()), "");
  } else {
    Picture copy = Picture::from_bytes(saved);
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) {
        uint8_t want = document.ch(col, row);
        if (want == ' ') {
          ASSERT_TRUE(copy.ch(col, row) == ' ' || copy.ch(col, row) == 0) << col << "," << row;
        } else {
          ASSERT_EQ(copy.ch(col, row), want) << col << "," << row;
        }
        ASSERT_EQ(copy.attr(col, row), document.attr(col, row)) << col << "," << row;
      }
  }
  EXPECT_NE(t.stderr_output().find(name), std::string::npos) << t.stderr_output();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, HangUp,
    ::testing::Values(HangUpCase{"HupAfterAnEdit", SIGHUP, true, true, false},
                      HangUpCase{"TermAfterAnEdit", SIGTERM, true, true, false},
                      HangUpCase{"TermBesideAnOlderCopy", SIGTERM, true, true, true},
                      HangUpCase{"HupWithoutAFile", SIGHUP, false, true, false},
                      HangUpCase{"TermWithoutAFileBesideAnOlderCopy", SIGTERM, false, true, true},
                      // Signals whose default would end the program without a word.
                      HangUpCase{"QuitAfterAnEdit", SIGQUIT, true, true, false},
                      HangUpCase{"Usr1AfterAnEdit", SIGUSR1, true, true, false},
                      HangUpCase{"Usr2AfterAnEdit", SIGUSR2, true, true, false},
                      HangUpCase{"AlarmAfterAnEdit", SIGALRM, true, true, false},
                      HangUpCase{"VirtualAlarmAfterAnEdit", SIGVTALRM, true, true, false},
                      HangUpCase{"ProfileAfterAnEdit", SIGPROF, true, true, false},
                      HangUpCase{"CpuLimitAfterAnEdit", SIGXCPU, true, true, false},
                      HangUpCase{"FileSizeLimitAfterAnEdit", SIGXFSZ, true, true, false},
                      // Nothing changed: no copy.
                      HangUpCase{"HupDuringTheBanner", SIGHUP, true, false, false},
                      HangUpCase{"TermWithoutAFileDuringTheBanner", SIGTERM, false, false, true},
                      HangUpCase{"QuitDuringTheBanner", SIGQUIT, true, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HangUp, AsLoadedAfterTheBannerLeavesNoCopy) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(small_picture()));
  PtyTerminal& t = e.t;
  const TempDir& dir = e.dir;
  t.kill(SIGTERM);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(128 + SIGTERM));
  expect_given_back_last(t);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"pic.bin"});
  EXPECT_EQ(t.stderr_output(), "");
}

// A signal while a box, line or frame drag holds the button: the band that
// follows the pointer is not the document, so the copy leaves it out.
struct DragSignalCase {
  const char* name;
  std::string mode_key;
  int signal;
  friend void PrintTo(const DragSignalCase& c, std::ostream* os) { *os << c.name; }
};

class HangUpDuringADrag : public ::testing::TestWithParam<DragSignalCase> {};

TEST_P(HangUpDuringADrag, TheCopyHoldsNoCellOfTheBand) {
  const DragSignalCase& c = GetParam();
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(small_picture()));
  PtyTerminal& t = e.t;
  ASSERT_NO_FATAL_FAILURE(type_an_edit(e));
  t.send(c.mode_key);
  ASSERT_TRUE(t.wait_until([&] { return !t.cursor_visible(); })) << c.name;
  // Pressed at (10, 3), held at (30, 9): the far corner shows the shape.
  e.mouse(MouseAction::Press, {9, 2});
  e.mouse(MouseAction::Motion, {29, 8});
  ASSERT_TRUE(t.wait_until([&] { return t.cell(29, 8).glyph() != U'\u2591'; })) << t.screen_text();
  ASSERT_TRUE(t.wait_until_asleep());
  t.kill(c.signal);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(128 + c.signal));
  expect_given_back_last(t);
  EXPECT_EQ(image_difference(read_file(e.dir / "pic.bin.save"), e.doc.bytes()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Drags, HangUpDuringADrag,
    ::testing::Values(DragSignalCase{"BoxTerm", key::ctrl('b'), SIGTERM},
                      DragSignalCase{"LineTerm", key::alt('n'), SIGTERM},
                      DragSignalCase{"FrameHup", key::alt('r'), SIGHUP}),
    [](const auto& p) { return std::string(p.param.name); });

// SIGTERM while the editor is still taking in a burst of keys. The editor
// types 1500 keys in well under a millisecond; each run sends the signal 8
// microseconds later into the burst than the one before, so it meets the
// program reading, typing and drawing in turn. It must end within a second
// every time; the test allows two, for a machine busy with other tests (a
// signal left pending blocks the program until the next key, for ever).
class TermDuringABurst : public ::testing::TestWithParam<int> {};

TEST_P(TermDuringABurst, EndsWithinASecond) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(small_picture()));
  PtyTerminal& t = e.t;
  t.send(std::string(1500, 'k'));
  // Far too short to sleep: spun.
  auto at = std::chrono::steady_clock::now() + std::chrono::microseconds(8 * GetParam());
  while (std::chrono::steady_clock::now() < at) {
  }
  auto sent = std::chrono::steady_clock::now();
  t.kill(SIGTERM);
  ExitStatus status = t.wait_exit(2000ms);
  EXPECT_EQ(status, ExitStatus::exited(128 + SIGTERM))
      << "after " << std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - sent).count() << " ms";
  expect_given_back_last(t);
}

INSTANTIATE_TEST_SUITE_P(Runs, TermDuringABurst, ::testing::Range(0, 20));

// A WAD whose save takes a while: its ENDOOM has a record after the screen
// (4128 bytes), so a save rewrites the file, streaming a large lump of real
// bytes (no holes, which would copy at once) through.
void write_large_wad(const fs::path& path, const Picture& picture) {
  constexpr uint64_t kLarge = 160u << 20;
  constexpr uint64_t kScreenLump = 4128;
  constexpr uint64_t kDirectory = 12 + kScreenLump + kLarge;
  support::Bytes screen_lump = support::bytes_of(picture.bytes());
  screen_lump.resize(kScreenLump, 'R');
  support::write_placed_wad(path, kDirectory + 32, {{"ENDOOM", 12, kScreenLump}, {"BIGLUMP", 12 + kScreenLump, kLarge}},
                            kDirectory, {{12, screen_lump}});
  const support::Bytes chunk(1u << 20, 'Z');
  for (uint64_t at = 0; at < kLarge; at += chunk.size()) support::write_at(path, chunk, 12 + kScreenLump + at);
}

// The ENDOOM lump as the WAD's directory places it.
std::string endoom_of(const fs::path& path) { return support::string_of(support::placed_lump(path, "ENDOOM")); }

TEST(TermDuringALongSave, TheSaveFinishesAndTheEditorEndsWithinASecond) {
  Editor e(kMiddle);
  PtyTerminal& t = e.t;
  const TempDir& dir = e.dir;
  e.doc = small_picture();
  ASSERT_NO_FATAL_FAILURE(write_large_wad(dir / "big.wad", e.doc));
  t.start(editor({"big.wad"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t, 15000ms)) << t.screen_text();
  ASSERT_EQ(close_banner(t, e.doc, kMiddle), "") << t.screen_text();
  ASSERT_NO_FATAL_FAILURE(type_an_edit(e));
  t.send(key::F2);
  ASSERT_TRUE(t.wait_shown("big.wad")) << t.screen_text();

  // The save writes a temporary file beside the WAD and renames it over it.
  auto saving = [&] {
    for (const std::string& name : names_in(dir.path()))
      if (name.rfind(".vellumix-", 0) == 0) return true;
    return false;
  };
  using Clock = std::chrono::steady_clock;
  auto poll_until = [&](const std::function<bool()>& done, Millis limit) {
    auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end && t.running()) t.take_output_for(1ms);
    return done();
  };
  t.send(key::Enter);
  ASSERT_TRUE(poll_until(saving, 30000ms)) << "the save never started, or was over before it was seen";
  t.kill(SIGTERM);
  ASSERT_TRUE(poll_until([&] { return !saving(); }, 60000ms)) << "the save did not end";
  auto saved = Clock::now();
  ExitStatus status = t.wait_exit(1000ms);
  EXPECT_EQ(status, ExitStatus::exited(128 + SIGTERM))
      << "still running " << std::chrono::duration_cast<Millis>(Clock::now() - saved).count()
      << " ms after the save";
  expect_given_back_last(t);
  // The save was not cut short, and what it saved needs no copy.
  EXPECT_EQ(image_difference(endoom_of(dir / "big.wad"), e.doc.bytes()), "");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"big.wad"});
}

}  // namespace
}  // namespace e2e
