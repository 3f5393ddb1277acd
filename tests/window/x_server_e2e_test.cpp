// The built editor's window on a real X server (Xvfb), driven by xdotool
// and read back with ImageMagick's import: what it shows is the rasteriser's
// picture of the document pixel for pixel (the pointer's and the cursor's
// cells aside), it types, saves, paints and quits, its title names the file,
// it uses no processor time while idle with a blinking cell on screen, the
// status strip under the picture goes and comes back with F12, and a lost
// display or a break ends it at once with the emergency copy.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/window/x_editor_fixture.h"
#include "tests/window/x_session.h"
#include "vga/text_raster.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Screen = std::vector<uint8_t>;
using CellSet = std::set<std::pair<int, int>>;  // 1-based (col, row)

Screen read_screen(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Screen((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Every cell of the picture against the rasteriser's picture of the screen
// at this scale, a blinking cell in either phase; the cells given are not
// looked at. The window may have the strip under the picture. Returns the
// cells that differ.
int cells_differing(const xtest::Image& img, const Screen& screen, const CellSet& aside, std::string& first) {
  const int scale = img.width / 720;
  if (screen.size() != vga::kTextScreenBytes || img.width <= 0 || img.width % 720 != 0 ||
      (scale * 400 != img.height && scale * 416 != img.height)) {
    first = "size " + std::to_string(img.width) + "x" + std::to_string(img.height);
    return -1;
  }
  vga::RasterOptions o;
  o.scale = scale;
  const size_t stride = static_cast<size_t>(img.width) * 3;
  std::vector<uint8_t> shown(stride * img.height), hidden(stride * img.height);
  vga::render_rgb(screen.data(), o, shown.data(), stride);
  o.blink_visible = false;
  vga::render_rgb(screen.data(), o, hidden.data(), stride);
  int differing = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (aside.count({col, row})) continue;
      bool same_shown = true, same_hidden = true;
      for (int y = (row - 1) * 16 * scale; y < row * 16 * scale; ++y) {
        size_t from = y * stride + static_cast<size_t>((col - 1) * 9 * scale) * 3;
        size_t n = static_cast<size_t>(9 * scale) * 3;
        same_shown = same_shown && std::equal(&img.rgb[from], &img.rgb[from] + n, &shown[from]);
        same_hidden = same_hidden && std::equal(&img.rgb[from], &img.rgb[from] + n, &hidden[from]);
      }
      if (!same_shown && !same_hidden && differing++ == 0)
        first = "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
    }
  }
  return differing;
}

Screen test_screen() {
  Screen s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = static_cast<uint8_t>(0xB0 + i % 48);  // shades and line drawing: the 9th column shows
    s[i * 2 + 1] = static_cast<uint8_t>(0x10 + i % 0x70);
  }
  s[(10 * 80 + 20) * 2 + 1] = 0x8E;  // one blinking cell
  return s;
}

class XServerWindow : public xtest::XEditorTest {
 protected:
  // Moves the X pointer to the middle of a cell of the window.
  void point_at(const std::string& id, int scale, int col, int row) {
    x({"xdotool", "mousemove", "--window", id, std::to_string(((col - 1) * 9 + 4) * scale),
       std::to_string(((row - 1) * 16 + 8) * scale)});
  }


  // Past the banner, the pointer on a cell of its own, Q typed and shown (in
  // the typing colours): the program has it.
  void type_q(const std::string& id) {
    point_at(id, 2, 70, 20);
    x({"xdotool", "key", "space"});
    x({"xdotool", "type", "Q"});
    std::string first;
    ASSERT_TRUE(xtest::eventually([&] {
      return cells_differing(xtest::grab(server_->display(), id), test_screen(), {{70, 20}, {2, 1}}, first) == 1 &&
             first == "cell (1, 1)";
    }));
  }

};

TEST_F(XServerWindow, ShowsTheScreenPixelExactTypesSavesPaintsIdlesAndQuits) {
  const Screen original = test_screen();
  const std::string id = start(original);
  ASSERT_FALSE(id.empty()) << no_window();
  EXPECT_EQ(x({"xdotool", "getwindowname", id}), "VELLUMIX - pic.bin\n");

  // The window's scale: the largest that fits 1920x1080 is 2.
  xtest::Image img;
  ASSERT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return img.width > 0;
  }));
  ASSERT_EQ(img.width, 1440);
  ASSERT_EQ(img.height, 832) << "the picture and the strip under it";
  const int scale = 2;

  // The pointer to a cell of its own, then a key for the banner.
  point_at(id, scale, 70, 20);
  x({"xdotool", "key", "space"});
  const CellSet aside{{70, 20}, {1, 1}};  // the pointer, the text cursor
  std::string first;
  int differing = -1;
  EXPECT_TRUE(xtest::eventually([&] {
    differing = cells_differing(xtest::grab(server_->display(), id), original, aside, first);
    return differing == 0;
  })) << differing << " cells differ, the first " << first;

  // Idle with a blinking cell and the cursor on screen.
  double before = program_->cpu_ms();
  std::this_thread::sleep_for(3s);
  double idle_ms = program_->cpu_ms() - before;
  RecordProperty("idle_cpu_ms_over_3s", std::to_string(idle_ms));
  std::printf("idle, one blinking cell and the cursor: %.2f ms of processor time over 3 s\n", idle_ms);
  EXPECT_LT(idle_ms, 30.0) << "well under 1% of a processor over 3 s";

  // Type, paint a cell in drawing mode, move away, save.
  x({"xdotool", "type", "--delay", "20", "Hi"});
  x({"xdotool", "key", "ctrl+d"});
  point_at(id, scale, 40, 12);
  x({"xdotool", "click", "1"});
  point_at(id, scale, 70, 20);
  x({"xdotool", "key", "F2"});
  x({"xdotool", "key", "Return"});
  Screen saved;
  ASSERT_TRUE(xtest::eventually([&] {
    saved = read_screen(dir_ / "pic.bin");
    return saved.size() == 4000 && saved[0] == 'H';
  })) << "F2, Enter saved the file";
  EXPECT_EQ(saved[2], 'i');
  EXPECT_NE(saved[((12 - 1) * 80 + 39) * 2 + 1], original[((12 - 1) * 80 + 39) * 2 + 1]) << "the click painted";
  EXPECT_EQ(saved[((13 - 1) * 80 + 39) * 2 + 1], original[((13 - 1) * 80 + 39) * 2 + 1]);

  // What the window shows now is the saved document.
  EXPECT_TRUE(xtest::eventually([&] {
    differing = cells_differing(xtest::grab(server_->display(), id), saved, {{70, 20}}, first);
    return differing == 0;
  })) << differing << " cells differ, the first " << first;

  x({"xdotool", "key", "Escape"});
  x({"xdotool", "type", "y"});
  EXPECT_EQ(program_->wait_exit(10s), 0) << said();
  EXPECT_FALSE(fs::exists(dir_ / "pic.bin.save")) << "a saved document leaves no copy";
}

TEST_F(XServerWindow, ATerminateSignalLeavesTheChangedDocumentInACopy) {
  const std::string id = start(test_screen());
  ASSERT_FALSE(id.empty()) << no_window();
  point_at(id, 2, 70, 20);
  x({"xdotool", "key", "space"});
  x({"xdotool", "type", "Q"});
  // The typed Q shows (in the typing colours): the program has it.
  std::string first;
  ASSERT_TRUE(xtest::eventually([&] {
    return cells_differing(xtest::grab(server_->display(), id), test_screen(), {{70, 20}, {2, 1}}, first) == 1 &&
           first == "cell (1, 1)";
  }));
  kill(program_->pid(), SIGTERM);
  EXPECT_EQ(program_->wait_exit(10s), 128 + SIGTERM);
  Screen copy = read_screen(dir_ / "pic.bin.save");
  ASSERT_EQ(copy.size(), 4000u);
  EXPECT_EQ(copy[0], 'Q');
}

// The strip's first cells, as the rasteriser draws "TEXT" in its colours,
// against the image's row under the picture (scale 1).
bool strip_shows_text_mode(const xtest::Image& img) {
  if (img.width != 720 || img.height != 416) return false;
  Screen row(vga::kTextScreenBytes, 0);
  const char* mode = "TEXT";
  for (int i = 0; i < 4; ++i) {
    row[i * 2] = static_cast<uint8_t>(mode[i]);
    row[i * 2 + 1] = 0x70;
  }
  vga::RasterOptions o;
  const size_t stride = 720 * 3;
  std::vector<uint8_t> want(stride * 16);
  vga::render_cells_rgb(row.data(), o, 0, 0, 4, 1, want.data(), stride);
  for (int y = 0; y < 16; ++y) {
    const uint8_t* got = &img.rgb[(static_cast<size_t>(400 + y)) * stride];
    if (!std::equal(got, got + 4 * 9 * 3, &want[y * stride])) return false;
  }
  return true;
}

TEST_F(XServerWindow, TheStripUnderThePictureAndF12HidesAndShowsIt) {
  const Screen original = test_screen();
  const std::string id = start(original, {"--scale", "1"});
  ASSERT_FALSE(id.empty()) << no_window();
  x({"xdotool", "mousemove", "--window", id, std::to_string(69 * 9 + 4), std::to_string(19 * 16 + 8)});
  x({"xdotool", "key", "space"});
  const CellSet aside{{70, 20}, {1, 1}};  // the pointer, the text cursor
  xtest::Image img;
  std::string first;
  ASSERT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return strip_shows_text_mode(img) && cells_differing(img, original, aside, first) == 0;
  })) << img.width << "x" << img.height << ", " << first;

  x({"xdotool", "key", "F12"});
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return img.width == 720 && img.height == 400 && cells_differing(img, original, aside, first) == 0;
  })) << img.width << "x" << img.height << ", " << first;

  x({"xdotool", "key", "F12"});
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return strip_shows_text_mode(img) && cells_differing(img, original, aside, first) == 0;
  })) << img.width << "x" << img.height << ", " << first;

  // F12 typed nothing: the document is the one on disk, and quitting asks
  // nothing more than the quit question.
  x({"xdotool", "key", "Escape"});
  x({"xdotool", "type", "y"});
  EXPECT_EQ(program_->wait_exit(10s), 0) << said();
  EXPECT_FALSE(fs::exists(dir_ / "pic.bin.save"));
}

// ---- the painting tools ----------------------------------------------------

// A black screen with a light-shade texture at columns 50-70 of rows 15-18
// and a block at (3,3)-(5,4): a dark shade at its corner, blanks elsewhere.
Screen painting_screen() {
  Screen s(4000, 0);
  auto set = [&s](int col, int row, uint8_t ch, uint8_t attr) {
    s[((row - 1) * 80 + col - 1) * 2] = ch;
    s[((row - 1) * 80 + col - 1) * 2 + 1] = attr;
  };
  for (int row = 15; row <= 18; ++row)
    for (int col = 50; col <= 70; ++col) set(col, row, 0xB0, 0x4E);
  for (int row = 3; row <= 4; ++row)
    for (int col = 3; col <= 5; ++col) set(col, row, ' ', 0x70);
  set(3, 3, 0xB2, 0x1F);
  return s;
}

// Half-block dots by the pointer's pixel, the mirror both ways, a larger
// brush, a joined stroke and a transparent stamp, all through the X server;
// then saved, and the file read back.
TEST_F(XServerWindow, EveryPaintingToolThroughTheXServer) {
  const std::string id = start(painting_screen(), {"--scale", "2"});
  ASSERT_FALSE(id.empty()) << no_window();
  const int scale = 2;
  auto at = [&](int col, int row, int y_in_cell = 8) {
    x({"xdotool", "mousemove", "--window", id, std::to_string(((col - 1) * 9 + 4) * scale),
       std::to_string(((row - 1) * 16 + y_in_cell) * scale)});
  };
  // Each key or click is read before the next comes: the editor serves a
  // press before a key that came with it.
  auto step = [&](const std::vector<std::string>& argv) {
    x(argv);
    std::this_thread::sleep_for(150ms);
  };
  at(70, 22);
  step({"xdotool", "key", "space"});
  std::string first;
  ASSERT_TRUE(xtest::eventually([&] {
    return cells_differing(xtest::grab(server_->display(), id), painting_screen(), {{70, 22}, {1, 1}}, first) == 0;
  })) << "the banner gone: " << first;

  step({"xdotool", "key", "alt+d"});
  at(10, 10, 3);
  step({"xdotool", "click", "1"});
  const int px = (9 * 9 + 4) * scale, upper = (9 * 16 + 3) * scale, lower = (9 * 16 + 12) * scale;
  at(70, 22);
  xtest::Image img;
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return img.width > 0 && img.at(px, upper) == 0xAAAAAA && img.at(px, lower) == 0x000000;
  })) << "the upper half in the foreground, the lower black";
  at(10, 10, 12);
  step({"xdotool", "click", "1"});
  at(70, 22);
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return img.width > 0 && img.at(px, upper) == 0xAAAAAA && img.at(px, lower) == 0xAAAAAA;
  })) << "both halves in the foreground";

  step({"xdotool", "key", "alt+m"});
  step({"xdotool", "key", "ctrl+d"});
  at(10, 5);
  step({"xdotool", "click", "1"});
  step({"xdotool", "key", "alt+m"});
  at(12, 7);
  step({"xdotool", "click", "1"});
  step({"xdotool", "key", "alt+m", "alt+m", "alt+period", "alt+period"});
  at(40, 12);
  step({"xdotool", "click", "1"});
  step({"xdotool", "key", "alt+comma", "alt+comma"});
  at(10, 23);
  step({"xdotool", "mousedown", "1"});
  at(30, 23);
  step({"xdotool", "mouseup", "1"});

  step({"xdotool", "key", "alt+b"});
  at(3, 3);
  step({"xdotool", "mousedown", "1"});
  at(5, 4);
  step({"xdotool", "mouseup", "1"});
  step({"xdotool", "type", "T"});
  at(55, 16);
  step({"xdotool", "click", "1"});
  step({"xdotool", "key", "Escape"});
  at(70, 22);
  step({"xdotool", "key", "F2"});
  step({"xdotool", "key", "Return"});

  Screen saved;
  ASSERT_TRUE(xtest::eventually([&] {
    saved = read_screen(dir_ / "pic.bin");
    return saved.size() == 4000 && saved != painting_screen();
  })) << "F2, Enter saved the file";
  auto cell = [&saved](int col, int row) {
    return std::pair<int, int>{saved[((row - 1) * 80 + col - 1) * 2], saved[((row - 1) * 80 + col - 1) * 2 + 1]};
  };
  using P = std::pair<int, int>;
  EXPECT_EQ(cell(10, 10), (P{' ', 0x70})) << "two grey dots";
  for (auto [col, row] : {P{10, 5}, P{71, 5}, P{12, 7}, P{12, 19}}) EXPECT_EQ(cell(col, row), (P{' ', 0x17})) << col << "," << row;
  EXPECT_EQ(cell(69, 7), (P{0, 0})) << "top-bottom only: no left-right image";
  for (int row = 11; row <= 13; ++row)
    for (int col = 39; col <= 41; ++col) EXPECT_EQ(cell(col, row), (P{' ', 0x17})) << col << "," << row;
  EXPECT_EQ(cell(42, 12), (P{0, 0}));
  for (int col = 10; col <= 30; ++col) EXPECT_EQ(cell(col, 23), (P{' ', 0x17})) << "joined stroke at " << col;
  EXPECT_EQ(cell(55, 16), (P{0xB2, 0x1F})) << "the stamped corner";
  EXPECT_EQ(cell(56, 16), (P{0xB0, 0x4E})) << "the texture under the block's blanks";
  EXPECT_EQ(cell(57, 17), (P{0xB0, 0x4E}));

  x({"xdotool", "key", "Escape"});
  x({"xdotool", "type", "y"});
  EXPECT_EQ(program_->wait_exit(10s), 0) << said();
}

// ---- the display goes away --------------------------------------------------

// The status a run ends with when its display goes away (README, the manual).
constexpr int kDisplayLost = 3;

struct LossCase {
  const char* name;
  bool typed;          // Q typed first: the document changed
  bool quit_question;  // Esc pressed after: the question is open
};

const LossCase kLosses[] = {
    {"WhileEditing", true, false},
    {"WithTheQuitQuestionOpen", true, true},
    {"WithNothingChanged", false, false},
};

class DisplayLoss : public XServerWindow, public ::testing::WithParamInterface<LossCase> {};

TEST_P(DisplayLoss, EndsAtOnceWithTheCopyAndItsOwnStatus) {
  const LossCase& c = GetParam();
  const std::string id = start(test_screen());
  ASSERT_FALSE(id.empty()) << no_window();
  if (c.typed) {
    type_q(id);
  } else {
    point_at(id, 2, 70, 20);
    x({"xdotool", "key", "space"});
  }
  if (c.quit_question) {
    x({"xdotool", "key", "Escape"});
    std::string first;
    ASSERT_TRUE(xtest::eventually([&] {
      return cells_differing(xtest::grab(server_->display(), id), test_screen(), {{70, 20}}, first) > 20;
    })) << "the quit question shows";
  } else if (!c.typed) {
    // The banner answered: the editing screen shows.
    std::string first;
    ASSERT_TRUE(xtest::eventually([&] {
      return cells_differing(xtest::grab(server_->display(), id), test_screen(), {{70, 20}, {1, 1}}, first) == 0;
    }));
  }
  server_->kill_now();
  EXPECT_EQ(program_->wait_exit(2s), kDisplayLost) << said();
  EXPECT_FALSE(program_->group_alive()) << "nothing of the editor is left";
  const std::string err = said();
  EXPECT_NE(err.find("the display " + server_->display() + " went away"), std::string::npos) << err;
  EXPECT_EQ(err.find("X connection"), std::string::npos) << "not the X library's own end: " << err;
  if (c.typed) {
    Screen copy = read_screen(dir_ / "pic.bin.save");
    ASSERT_EQ(copy.size(), 4000u);
    EXPECT_EQ(copy[0], 'Q');
    EXPECT_NE(err.find("the screen was saved to pic.bin.save\n"), std::string::npos) << err;
  } else {
    EXPECT_FALSE(fs::exists(dir_ / "pic.bin.save")) << "nothing to lose, nothing left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayLoss, ::testing::ValuesIn(kLosses),
                         [](const auto& p) { return std::string(p.param.name); });

// A break from outside ends the window at once: the copy, its name on
// standard error, and no box or helper process left waiting for a click.
TEST_F(XServerWindow, ABreakEndsAtOnceWithTheCopyAndNothingLeft) {
  const std::string id = start(test_screen());
  ASSERT_FALSE(id.empty()) << no_window();
  type_q(id);
  kill(program_->pid(), SIGINT);
  EXPECT_EQ(program_->wait_exit(2s), 0) << said();
  EXPECT_FALSE(program_->group_alive()) << "no helper process outlives the editor";
  Screen copy = read_screen(dir_ / "pic.bin.save");
  ASSERT_EQ(copy.size(), 4000u);
  EXPECT_EQ(copy[0], 'Q');
  EXPECT_EQ(said(), "VELLUMIX: the screen was saved to pic.bin.save\n");
  // The window is gone from the server, which lives on.
  EXPECT_EQ(x({"xdotool", "search", "--name", "^VELLUMIX"}), "");
}

}  // namespace
