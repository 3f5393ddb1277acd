// Input while the terminal is too small for the canvas: the notice stands
// in for the document, so nothing the user types, pastes or clicks may
// change it unseen; a drag under way still ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

using Pos = std::pair<int, int>;  // 0-based (column, row)

// Longer than the dropping bell's pause: the next input is a burst of its own.
constexpr Millis kBetweenBursts = 300ms;

Picture marked_picture() {
  Picture p(0xB1, 0x4E);
  for (int col = 0; col < Picture::kCols; col += 3) p.set(col, 12, 0xDB, 0x2A);
  p.set(79, 24, 0xDD, 0x3B);
  return p;
}

void fill(Picture& p, Pos a, Pos b, uint8_t attr) {
  for (int row = std::min(a.second, b.second); row <= std::max(a.second, b.second); ++row)
    for (int col = std::min(a.first, b.first); col <= std::max(a.first, b.first); ++col) p.set(col, row, ' ', attr);
}

struct Editor {
  TempDir dir;
  PtyTerminal t;
  Picture doc = marked_picture();
  Pos pointer{40, 5};

  void open() {
    write_file(dir / "pic.bin", doc.bytes());
    t.start(editor({"pic.bin"}, dir.path()));
    ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
    ASSERT_EQ(close_banner(t, doc, pointer), "") << t.screen_text();
  }

  ::testing::AssertionResult shows(const Picture& p) {
    if (t.wait_until([&] { return picture_problem(t, p, pointer).empty(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << picture_problem(t, p, pointer) << "\n" << t.screen_text();
  }
  ::testing::AssertionResult shows_doc() { return shows(doc); }

  ::testing::AssertionResult cursor_at(Pos want) {
    if (t.wait_until([&] { return t.cursor_visible() && t.cursor() == want; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cursor (" << t.cursor().first << "," << t.cursor().second << ")"
                                         << (t.cursor_visible() ? "" : " hidden");
  }

  void shrink() {
    t.resize(60, 20);
    ASSERT_TRUE(t.wait_shown("VELLUMIX needs an 80x25 terminal (now 60x20)")) << t.screen_text();
  }

  // Sends the bytes as one burst and waits out the pause after it; the
  // bells it rang.
  int burst(std::string_view bytes) {
    int before = t.bells();
    t.send(bytes);
    t.wait_until([&] { return t.bells() > before; }, kBetweenBursts);
    t.take_output_for(kBetweenBursts);
    return t.bells() - before;
  }
};

std::string press_and_release(Pos at) {
  std::string cell = std::to_string(at.first + 1) + ";" + std::to_string(at.second + 1);
  return "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
}

TEST(TooSmall, KeysPastesAndClicksDuringTheNoticeChangeNothing) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open());
  e.t.send("abc");
  for (int col = 0; col < 3; ++col) e.doc.set(col, 0, static_cast<uint8_t>("abc"[col]), 0x47);
  ASSERT_TRUE(e.shows_doc());
  ASSERT_TRUE(e.cursor_at({3, 0}));
  ASSERT_NO_FATAL_FAILURE(e.shrink());
  ASSERT_EQ(e.t.bells(), 0);

  // Text, a line break, a backspace, box mode, help, a lone Esc: one bell.
  std::string typed = "xyz" + std::string(key::Enter) + std::string(key::Backspace) + key::ctrl('b') +
                      std::string(key::F1) + std::string(key::Esc);
  EXPECT_EQ(e.burst(typed), 1);
  // A paste of many reads rings once, not for each character.
  std::string text;
  for (int line = 0; line < 100; ++line) text += std::string(70, static_cast<char>('a' + line % 26)) + "\r";
  EXPECT_EQ(e.burst(key::paste(text)), 1);
  EXPECT_EQ(e.burst(press_and_release({30, 10})), 1);
  EXPECT_EQ(e.burst(press_and_release({5, 5}) + "\x1b[<2;9;9M\x1b[<2;9;9m"), 1);
  // Moving the pointer is no mistake: dropped without a bell.
  std::string moves;
  for (int col = 1; col < 50; ++col) moves += "\x1b[<35;" + std::to_string(col) + ";12M";
  EXPECT_EQ(e.burst(moves), 0);
  EXPECT_NE(e.t.find_text("80x25"), std::nullopt) << "the notice stays: " << e.t.screen_text();

  e.t.resize(80, 25);
  EXPECT_TRUE(e.shows_doc()) << "nothing of it reached the document";
  EXPECT_TRUE(e.cursor_at({3, 0})) << "still typing, where it was";
  EXPECT_FALSE(e.t.find_text("Help")) << e.t.screen_text();
  // Editing goes on from there.
  e.t.send("d");
  e.doc.set(3, 0, 'd', 0x47);
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.cursor_at({4, 0}));
  EXPECT_TRUE(e.t.running());
}

TEST(TooSmall, ADragUnderWayEndsAtTheNoticeWhereItWas) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open());
  e.t.send(key::ctrl('b'));
  ASSERT_TRUE(e.t.wait_until([&] { return !e.t.cursor_visible(); }));
  const Pos start{5, 3}, corner{15, 10};
  e.t.send_mouse(MouseButton::Left, start.first, start.second, MouseAction::Press);
  e.pointer = start;
  Picture band = e.doc;
  fill(band, start, start, 0x17);
  ASSERT_TRUE(e.shows(band));
  e.t.send_mouse(MouseButton::Left, corner.first, corner.second, MouseAction::Motion);
  e.pointer = corner;
  fill(band, start, corner, 0x17);
  ASSERT_TRUE(e.shows(band));

  ASSERT_NO_FATAL_FAILURE(e.shrink());
  // Let go somewhere else on the small terminal.
  e.t.send_mouse(MouseButton::Left, 30, 15, MouseAction::Motion);
  e.t.send_mouse(MouseButton::Left, 30, 15, MouseAction::Release);
  e.t.take_output_for(kBetweenBursts);
  EXPECT_EQ(e.t.bells(), 0) << "letting go is no mistake";

  e.t.resize(80, 25);
  e.doc = band;
  EXPECT_TRUE(e.shows_doc()) << "the box ends where the user last saw it";
  // The drag is over: the pointer moves on without stretching anything.
  e.t.send_mouse(MouseButton::None, 40, 20, MouseAction::Motion);
  e.pointer = {40, 20};
  EXPECT_TRUE(e.shows_doc());
  // And the next press starts a box of its own.
  e.t.send_mouse(MouseButton::Left, 60, 20, MouseAction::Press);
  e.pointer = {60, 20};
  Picture next = e.doc;
  next.set(60, 20, ' ', 0x17);
  EXPECT_TRUE(e.shows(next));
  e.t.send_mouse(MouseButton::Left, 60, 20, MouseAction::Release);
}

TEST(TooSmall, StartingSmallNoKeyAnswersTheBannerUnseen) {
  TempDir dir;
  Picture doc = marked_picture();
  write_file(dir / "pic.bin", doc.bytes());
  PtyTerminal t;
  StartOptions o = editor({"pic.bin"}, dir.path());
  o.cols = 60;
  o.rows = 20;
  t.start(o);
  ASSERT_TRUE(t.wait_shown("VELLUMIX needs an 80x25 terminal (now 60x20)")) << t.screen_text();
  EXPECT_TRUE(t.alt_screen());
  t.send(" x" + std::string(key::Enter));
  EXPECT_TRUE(t.wait_until([&] { return t.bells() == 1; })) << t.bells();
  // Longer than the banner's tune: a key kept for it would have closed it.
  t.take_output_for(2000ms);

  t.resize(80, 25);
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  t.take_output_for(kBetweenBursts);
  EXPECT_TRUE(t.find_text(kBannerLine)) << "the banner is still up: " << t.screen_text();
  EXPECT_EQ(t.bells(), 1);
  // A key the user sees it take closes it.
  EXPECT_EQ(close_banner(t, doc), "") << t.screen_text();
}

}  // namespace
}  // namespace e2e
