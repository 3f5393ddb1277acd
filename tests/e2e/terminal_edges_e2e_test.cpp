// The editor against the terminal's own edges: a larger window, one that
// becomes too small, fewer colours, being suspended and resumed from a
// shell, and being terminated while a window is open.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <set>

#include "tests/support/e2e_editor.h"
#include "tests/support/proc_status.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

Picture edge_picture() {
  Picture p(0xB1, 0x4E);
  for (int col = 0; col < Picture::kCols; ++col) p.set(col, 24, 0xDF, 0x2A);
  for (int row = 0; row < Picture::kRows; ++row) p.set(79, row, 0xDD, 0x3B);
  return p;
}

// The pointer waits in the middle of the canvas, away from its edges.
constexpr Pos kMiddle{40, 12};

TEST(LargerTerminal, CanvasAtTheTopLeftAndClicksBesideItLandOnItsEdge) {
  Editor e(kMiddle);
  StartOptions o = editor({"pic.bin"}, e.dir.path());
  o.cols = 120;
  o.rows = 40;
  ASSERT_NO_FATAL_FAILURE(e.open(edge_picture(), o));
  // A click right of the canvas puts the text cursor in its last column.
  e.t.send_mouse(MouseButton::Left, 110, 3, MouseAction::Press);
  e.t.send_mouse(MouseButton::Left, 110, 3, MouseAction::Release);
  e.pointer = {79, 3};
  ASSERT_TRUE(e.cursor_at({79, 3}));
  e.type({79, 3}, "Z");
  ASSERT_TRUE(e.shows_doc());

  // Drawing mode: a press right of the canvas paints its last column.
  e.t.send(key::ctrl('d'));
  ASSERT_TRUE(e.t.wait_until([&] { return !e.t.cursor_visible(); }));
  e.t.send_mouse(MouseButton::Left, 99, 20, MouseAction::Press);
  e.doc.set(79, 20, ' ', 0x17);
  Picture painted = e.doc;
  ASSERT_TRUE(e.t.wait_until([&] { return picture_problem(e.t, painted).empty(); }))
      << picture_problem(e.t, painted) << "\n" << e.t.screen_text();
  e.t.send_mouse(MouseButton::Left, 99, 20, MouseAction::Release);
  e.pointer = {79, 20};
  EXPECT_TRUE(e.shows_doc());
  // Below the canvas (the status row, and further down) a press reaches no
  // mode: nothing is painted.
  for (Pos below : {Pos{5, 25}, Pos{5, 35}, Pos{99, 29}}) {
    e.t.send_mouse(MouseButton::Left, below.first, below.second, MouseAction::Press);
    e.t.send_mouse(MouseButton::Left, below.first, below.second, MouseAction::Release);
  }
  e.hover({30, 10});
  EXPECT_TRUE(e.shows_doc()) << picture_problem(e.t, e.doc, Pos{30, 10});
  // Nothing is drawn beside or below the canvas.
  EXPECT_EQ(outside_canvas_problem(e.t), "");
}

TEST(SmallTerminal, ANoticeWhileTooSmallThenTheDocumentWithItsEditsAgain) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(edge_picture()));
  e.type({0, 0}, "abc");
  ASSERT_TRUE(e.shows_doc());
  // One row short, then one column short: both too small.
  for (Pos small : {Pos{80, 24}, Pos{79, 25}}) {
    SCOPED_TRACE(std::to_string(small.first) + "x" + std::to_string(small.second));
    e.t.resize(small.first, small.second);
    ASSERT_TRUE(e.t.wait_shown("80x25")) << e.t.screen_text();
    EXPECT_FALSE(e.t.find_text("abc")) << e.t.screen_text();
    for (int row = 1; row < e.t.rows(); ++row) EXPECT_EQ(e.t.row_text(row), std::string(small.first, ' ')) << row;
    e.t.resize(80, 25);
    EXPECT_TRUE(e.shows_doc());
    EXPECT_TRUE(e.cursor_at({3, 0}));
  }
  // Editing goes on where it was.
  e.type({3, 0}, "d");
  EXPECT_TRUE(e.shows_doc());
}

struct DepthCase {
  const char* name;
  std::optional<std::string> term, colorterm;
  int fg_index, bg_index;  // -1: 24-bit
  friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
};

class TypedColours : public ::testing::TestWithParam<DepthCase> {};

// A typed cell, light grey on red, as each kind of terminal can show it:
// the nearest entries of xterm's cube and grey ramp, or SGR 37 on 41.
TEST_P(TypedColours, ATypedCellGetsTheTerminalsColourForIt) {
  const DepthCase& c = GetParam();
  Editor e(kMiddle);
  StartOptions o = editor({"pic.bin"}, e.dir.path());
  o.env = {{"TERM", c.term}, {"COLORTERM", c.colorterm}};
  // The colours are not 24-bit here: the banner's going is seen in glyphs.
  write_file(e.dir / "pic.bin", Picture(0xB1, 0x4E).bytes());
  e.t.start(o);
  ASSERT_TRUE(wait_for_banner(e.t)) << e.t.screen_text();
  e.t.send_mouse(MouseButton::None, 40, 12, MouseAction::Motion);
  e.t.send("x");
  std::string shaded_row;
  for (int i = 0; i < 80; ++i) shaded_row += "\u2592";
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.row_text(9) == shaded_row; })) << e.t.screen_text();
  size_t before = e.t.raw_output().size();
  e.type({0, 0}, "W");
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.cell(0, 0).glyph() == U'W'; })) << e.t.screen_text();
  Cell cell = e.t.cell(0, 0);
  std::string drawn = printable(e.t.raw_output().substr(before));
  if (c.fg_index < 0) {
    EXPECT_EQ(cell_problem(cell, 'W', 0x47), "") << drawn;
  } else {
    EXPECT_TRUE(cell.shown_fg().indexed) << cell << " " << drawn;
    EXPECT_TRUE(cell.shown_bg().indexed) << cell << " " << drawn;
    EXPECT_EQ(cell.shown_fg().index, c.fg_index) << cell << " " << drawn;
    EXPECT_EQ(cell.shown_bg().index, c.bg_index) << cell << " " << drawn;
  }
  // Its neighbour, still the picture, yellow on red, is drawn as before.
  Cell next = e.t.cell(1, 0);
  if (c.fg_index < 0) {
    EXPECT_EQ(cell_problem(next, 0xB1, 0x4E), "");
  } else {
    EXPECT_EQ(next.shown_bg().index, c.bg_index) << next;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypedColours,
                         ::testing::Values(DepthCase{"Xterm256", "xterm-256color", std::nullopt, 248, 124},
                                           DepthCase{"Xterm16", "xterm", std::nullopt, 7, 1},
                                           DepthCase{"Truecolor", "xterm-256color", "truecolor", -1, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

using support::process_state;

std::vector<pid_t> children_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> out;
  for (pid_t p; in >> p;) out.push_back(p);
  return out;
}

// As at a shell with job control: the editor runs as a job in its own
// process group; once it has stopped, the shell takes the terminal, reads
// a line and brings the job back with fg. (Started on its own, the editor
// would lead a session of its own: an orphaned process group, which the
// kernel does not stop for SIGTSTP.)
TEST(Suspend, SigtstpGivesTheTerminalBackAndSigcontTakesItOverAndRedraws) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no bash to run the editor as a job";
  Editor e(kMiddle);
  StartOptions o = editor({}, e.dir.path());
  o.args = {"-c", "set -m; \"$0\" pic.bin; read line; fg", editor_binary()};
  o.program = "/bin/bash";
  o.separate_stderr = false;  // bash finds the terminal for job control there
  ASSERT_NO_FATAL_FAILURE(e.open(edge_picture(), o));
  std::vector<pid_t> kids = children_of(e.t.pid());
  ASSERT_EQ(kids.size(), 1u);
  const pid_t pid = kids[0];
  e.type({0, 0}, "before");
  ASSERT_TRUE(e.shows_doc());
  ASSERT_TRUE(e.cursor_at({6, 0}));

  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(e.t.wait_until([&] { return !e.t.alt_screen() && process_state(pid) == 'T'; }))
      << "state " << process_state(pid) << "; " << printable(e.t.raw_output().substr(e.t.raw_output().size() - 200));
  EXPECT_EQ(given_back_problem(e.t), "");
  termios cooked = e.t.termios_now();
  EXPECT_TRUE(cooked.c_lflag & ICANON);
  EXPECT_TRUE(cooked.c_lflag & ECHO);
  EXPECT_EQ(process_state(pid), 'T');

  // fg: the shell gives the job the terminal and continues it.
  size_t before = e.t.raw_output().size();
  e.t.send("\r");
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.alt_screen(); })) << e.t.screen_text();
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.cursor_at({6, 0}));
  // Drawn whole, not only what changed: the bottom row, never touched,
  // is sent again.
  std::string resumed = e.t.raw_output().substr(before);
  size_t halves = 0;
  for (size_t at = resumed.find("\u2580"); at != std::string::npos; at = resumed.find("\u2580", at + 1)) ++halves;
  EXPECT_GE(halves, 79u) << printable(resumed);
  EXPECT_EQ(e.t.mouse_mode(), 3);
  ModeLog modes = scan_modes(e.t.raw_output().substr(before));
  for (int mode : {1049, 1000, 1002, 1003, 1006, 2004}) EXPECT_EQ(modes.mode(mode), true) << "?" << mode;
  termios raw = e.t.termios_now();
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));

  // It edits on and quits as ever.
  e.type({6, 0}, "+after");
  EXPECT_TRUE(e.shows_doc());
  e.t.send(key::Esc);
  ASSERT_TRUE(e.t.wait_shown("Do you want to quit?")) << e.t.screen_text();
  e.t.send("y");
  EXPECT_EQ(e.t.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(given_back_problem(e.t), "");
}

struct OpenWindowCase {
  const char* name;
  std::vector<std::string> keys;  // from text editing with "edit" typed
  const char* shows;              // a text of the window, once it is up
  friend void PrintTo(const OpenWindowCase& c, std::ostream* os) { *os << c.name; }
};

class TerminatedInAWindow : public ::testing::TestWithParam<OpenWindowCase> {};

TEST_P(TerminatedInAWindow, TheEmergencyCopyHoldsTheDocumentWithoutTheWindow) {
  const OpenWindowCase& c = GetParam();
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(edge_picture()));
  e.type({0, 0}, "edit");
  ASSERT_TRUE(e.shows_doc());
  for (const std::string& k : c.keys) e.t.send(k);
  ASSERT_TRUE(e.t.wait_shown(c.shows)) << e.t.screen_text();

  e.t.kill(SIGTERM);
  EXPECT_EQ(e.t.wait_exit(), ExitStatus::exited(128 + SIGTERM));
  EXPECT_EQ(given_back_problem(e.t), "");
  ASSERT_TRUE(fs::exists(e.dir / "pic.bin.save")) << e.t.stderr_output();
  EXPECT_EQ(image_difference(read_file(e.dir / "pic.bin.save"), e.doc.bytes()), "");
  EXPECT_NE(e.t.stderr_output().find("pic.bin.save"), std::string::npos) << e.t.stderr_output();
  EXPECT_EQ(read_file(e.dir / "pic.bin"), edge_picture().bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TerminatedInAWindow,
    ::testing::Values(OpenWindowCase{"Help", {std::string(key::F1)}, "VELLUMIX Help"},
                      OpenWindowCase{"QuitQuestion", {std::string(key::Esc)}, "Do you want to quit?"},
                      OpenWindowCase{"ColourPicker", {key::ctrl('c')}, "Change Colour"},
                      OpenWindowCase{"BackgroundPicker", {key::ctrl('b'), key::ctrl('c')}, "Change Background Colour"},
                      OpenWindowCase{"SaveWindowWithANameHalfTyped", {std::string(key::F2), "half"}, "half"},
                      // The error window over the load window: two windows deep.
                      OpenWindowCase{"ErrorOverTheLoadWindow",
                                     {std::string(key::F3), "gone.bin", std::string(key::Enter)},
                                     "could not be loaded!"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
