// The editor's windows at a real terminal: the help window from every mode,
// the start-up banner, the quit question and the save window's error.
#include <gtest/gtest.h>

#include "tests/support/e2e_editor.h"
#include "tests/support/help_text.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Different on every cell, so that a window that leaves a trace, or puts
// back the wrong cells, shows.
Picture busy_picture() {
  Picture p;
  for (int row = 0; row < Picture::kRows; ++row)
    for (int col = 0; col < Picture::kCols; ++col)
      p.set(col, row, static_cast<uint8_t>('0' + (col + row) % 43), static_cast<uint8_t>(0x10 * (row % 8) + 0x0E));
  return p;
}

// The cells' glyphs from col on, n of them, as UTF-8.
std::string cells_text(const PtyTerminal& t, int col, int row, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += to_utf8(std::u32string(1, t.cell(col + i, row).glyph()));
  return out;
}

// What is wrong with the n cells from col on against text in one attribute.
std::string text_problem(const PtyTerminal& t, int col, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    std::string p = cell_problem(t.cell(col + static_cast<int>(i), row), static_cast<uint8_t>(text[i]), attr);
    if (!p.empty()) return "(" + std::to_string(col + static_cast<int>(i)) + "," + std::to_string(row) + "): " + p;
  }
  return {};
}

// Everything the help window shows, whichever mode opened it.
std::string help_problem(const PtyTerminal& t) {
  std::string p = text_problem(t, 33, 4, " VELLUMIX Help ", 0x1F);
  if (!p.empty()) return "title " + p;
  for (int i = 0; i < 11; ++i) {
    p = text_problem(t, 13, 5 + i, support::kHelpLines[i], 0x17);
    if (!p.empty()) return "line " + std::to_string(i + 1) + " " + p;
  }
  p = text_problem(t, 13, 17, " VELLUMIX v1.0", 0x17);
  if (!p.empty()) return "version " + p;
  // The single-line frame on rows 5 and 19, columns 13 and 67 (1-based).
  const std::pair<Pos, uint8_t> frame[] = {{{12, 4}, 0xDA}, {{66, 4}, 0xBF}, {{12, 18}, 0xC0}, {{66, 18}, 0xD9},
                                           {{20, 4}, 0xC4}, {{12, 10}, 0xB3}, {{66, 10}, 0xB3}, {{40, 18}, 0xC4}};
  for (const auto& [at, ch] : frame) {
    p = cell_problem(t.cell(at.first, at.second), ch, 0x1F);
    if (!p.empty()) return "frame (" + std::to_string(at.first) + "," + std::to_string(at.second) + "): " + p;
  }
  return {};
}

struct HelpCase {
  const char* name;
  std::string mode;  // the key that leaves text editing first, if any
  std::string open;  // F1 or Alt-H
  std::string close_key;  // empty: a click closes it
  friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }
};

class Help : public ::testing::TestWithParam<HelpCase> {};

TEST_P(Help, ListsTheKeysAndGoesAwayLeavingTheDocumentAsItWas) {
  const HelpCase& c = GetParam();
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(busy_picture()));
  e.type({0, 0}, "ab");
  ASSERT_TRUE(e.shows_doc());
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.cursor() == Pos(2, 0); }));
  if (!c.mode.empty()) {
    e.t.send(c.mode);
    ASSERT_TRUE(e.t.wait_until([&] { return !e.t.cursor_visible(); }));
  }
  e.t.send(c.open);
  ASSERT_TRUE(e.t.wait_until([&] { return help_problem(e.t).empty(); })) << help_problem(e.t) << "\n"
                                                                          << e.t.screen_text();
  EXPECT_FALSE(e.t.cursor_visible());
  if (c.close_key.empty()) {
    // Pressed inside the window; held until the window has gone, so that a
    // drag begun by it would show.
    e.pointer = {30, 10};
    e.t.send_mouse(MouseButton::Left, 30, 10, MouseAction::Press);
    ASSERT_TRUE(e.shows_doc());
    e.t.send_mouse(MouseButton::Left, 30, 10, MouseAction::Release);
  } else {
    e.t.send(c.close_key);
    ASSERT_TRUE(e.shows_doc());
  }
  // The key or press that closed it went no further: nothing was typed,
  // the help did not open again, no drag began and the cursor stayed.
  if (c.mode.empty()) {
    e.type({2, 0}, "c");
  } else {
    e.t.send(key::ctrl('t'));
    e.type({0, 0}, "c");
  }
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.t.wait_until([&] { return e.t.cursor_visible() && e.t.cursor() == Pos(c.mode.empty() ? 3 : 1, 0); }));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Help,
    ::testing::Values(HelpCase{"TextF1ClosedByAKey", "", std::string(key::F1), "x"},
                      HelpCase{"TextF1ClosedByF1", "", std::string(key::F1), std::string(key::F1)},
                      HelpCase{"TextAltHClosedByAClick", "", key::alt('h'), ""},
                      HelpCase{"BoxF1ClosedByAKey", key::ctrl('b'), std::string(key::F1), "x"},
                      HelpCase{"BoxAltHClosedByAClick", key::ctrl('b'), key::alt('h'), ""},
                      HelpCase{"DrawingF1ClosedByAClick", key::ctrl('d'), std::string(key::F1), ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Banner, ShowsOverTheDocumentAndOnlyAKeyClosesIt) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.start(busy_picture()));
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.frame_done(); }));
  // White on blue, inside a frame on rows 7-17 and columns 20-60 (1-based).
  EXPECT_EQ(text_problem(e.t, 24, 9, "ENDOOM editing utility for DOOM", 0x1F), "") << e.t.screen_text();
  Cell line = e.t.cell(24, 9);
  EXPECT_EQ(line.shown_fg().rgb, Rgb::hex(0xFFFFFF));
  EXPECT_EQ(line.shown_bg().rgb, Rgb::hex(0x0000AA));
  // The name in blinking colours, each letter its own.
  const uint8_t letters[8] = {144, 146, 147, 148, 149, 150, 151, 152};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(cell_problem(e.t.cell(36 + i, 7), static_cast<uint8_t>("VELLUMIX"[i]), letters[i]), "") << i;
  EXPECT_EQ(cell_problem(e.t.cell(19, 6), 0xDA, 0x1F), "");
  EXPECT_EQ(cell_problem(e.t.cell(59, 16), 0xD9, 0x1F), "");
  // The shadow: the document's characters in light grey on black.
  for (Pos p : {Pos{60, 7}, Pos{61, 17}, Pos{21, 17}})
    EXPECT_EQ(cell_problem(e.t.cell(p.first, p.second), e.doc.ch(p.first, p.second), 0x07), "")
        << p.first << "," << p.second;

  // A click leaves it up; the key after it closes it and is not typed.
  e.t.send_mouse(MouseButton::Left, 40, 12, MouseAction::Press);
  e.t.send_mouse(MouseButton::Left, 40, 12, MouseAction::Release);
  e.t.send("x");
  e.pointer = {40, 12};
  ASSERT_TRUE(e.shows_doc());
  ASSERT_TRUE(e.t.wait_until_asleep());
  EXPECT_EQ(picture_problem(e.t, e.doc, e.pointer), "") << e.t.screen_text();
  EXPECT_TRUE(e.t.running());
}

TEST(QuitQuestion, OnlyLowerCaseYOrNAnswersIt) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(busy_picture()));
  e.t.send(key::Esc);
  ASSERT_TRUE(e.t.wait_shown("Do you want to quit?")) << e.t.screen_text();
  EXPECT_EQ(e.t.find_text("Do you want to quit?"), std::optional<Pos>({29, 11}));
  EXPECT_EQ(e.t.find_text("y or n"), std::optional<Pos>({34, 14}));
  EXPECT_EQ(text_problem(e.t, 25, 11, "    Do you want to quit?", 0x1F), "");
  // None of these answers; the n after them does.
  e.t.send("Y");
  e.t.send(key::Enter);
  e.t.send_mouse(MouseButton::Left, 40, 14, MouseAction::Press);
  e.t.send_mouse(MouseButton::Left, 40, 14, MouseAction::Release);
  e.t.send("N");
  e.t.send("n");
  e.pointer = {40, 14};
  ASSERT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.t.running());
  // The question did not take the click: text editing does, and moves to it.
  EXPECT_TRUE(e.t.wait_until([&] { return e.t.cursor_visible() && e.t.cursor() == Pos(40, 14); }));
  e.type({40, 14}, "q");
  EXPECT_TRUE(e.shows_doc());
}

struct UnwritableCase {
  const char* name;
  const char* typed;
  friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class SaveError : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(SaveError, ShowsTheErrorWindowAndLeavesEverythingAsItWas) {
  const std::string typed = GetParam().typed;
  Editor e;
  fs::create_directory(e.dir / "Sub");
  ASSERT_NO_FATAL_FAILURE(e.open(busy_picture()));
  e.type({0, 0}, "edit");
  ASSERT_TRUE(e.shows_doc());
  e.t.send(key::F2);
  ASSERT_TRUE(e.t.wait_shown("Save a file")) << e.t.screen_text();
  EXPECT_EQ(e.t.find_text("File to save:"), std::optional<Pos>({16, 10})) << e.t.screen_text();
  EXPECT_EQ(e.t.find_text("pic.bin"), std::optional<Pos>({30, 10})) << e.t.screen_text();
  e.t.send(typed);
  ASSERT_TRUE(e.t.wait_shown(typed)) << e.t.screen_text();
  e.t.send(key::Enter);
  const std::string message = "The file " + typed + " could not be saved!";
  ASSERT_TRUE(e.t.wait_shown(message)) << e.t.screen_text();
  EXPECT_EQ(e.t.find_text(message), std::optional<Pos>({18, 12})) << e.t.screen_text();
  EXPECT_EQ(text_problem(e.t, 18, 12, message, 0x4F), "");
  EXPECT_EQ(text_problem(e.t, 38, 10, " Error! ", 0x4E), "");
  EXPECT_EQ(cells_text(e.t, 14, 10, 3), "\u250C\u2500\u2500");
  // The error window stands over the document, not over the save window.
  EXPECT_FALSE(e.t.find_text("Save a file")) << e.t.screen_text();
  EXPECT_EQ(cell_problem(e.t.cell(13, 9), e.doc.ch(13, 9), e.doc.attr(13, 9)), "");
  e.t.send("k");
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.t.wait_until([&] { return e.t.cursor_visible() && e.t.cursor() == Pos(4, 0); }));
  EXPECT_EQ(read_file(e.dir / "pic.bin"), busy_picture().bytes());
  EXPECT_TRUE(fs::is_directory(e.dir / "Sub"));
  EXPECT_TRUE(fs::is_empty(e.dir / "Sub"));
  // The current name is still the old one: the save window offers it.
  e.t.send(key::F2);
  ASSERT_TRUE(e.t.wait_shown("Save a file")) << e.t.screen_text();
  EXPECT_EQ(e.t.find_text("pic.bin"), std::optional<Pos>({30, 10})) << e.t.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveError,
                         ::testing::Values(UnwritableCase{"MissingDirectory", "No/Such/Dir.bin"},
                                           UnwritableCase{"ADirectory", "Sub"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
