// Half-block mode in a real xterm on an X server of the test's own: with
// window reports allowed it answers the cell size, so the editor reads the
// pointer's pixel and the dot under it is the half of the cell it is in;
// without them (xterm's default) it answers DECRQM only, and Tab picks the
// dot row, shown in the title of a 25-row terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/window/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// xterm's default font is 6x13 with an inner border of 2 pixels; the
// pixels below sit well inside either half whatever the border.
constexpr int kBorder = 2, kCellW = 6, kCellH = 13;
int x_of(int col) { return kBorder + (col - 1) * kCellW + 3; }
int y_of(int row, bool lower) { return kBorder + (row - 1) * kCellH + (lower ? 10 : 3); }

const std::string kUpperGlyph = "\xe2\x96\x80", kLowerGlyph = "\xe2\x96\x84";

std::string cell_of(const fs::path& file, int col, int row) {
  std::ifstream f(file, std::ios::binary);
  std::vector<char> s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (s.size() != 4000) return "no screen";
  size_t i = static_cast<size_t>((row - 1) * 80 + col - 1) * 2;
  char text[16];
  std::snprintf(text, sizeof text, "%02x/%02x", static_cast<uint8_t>(s[i]), static_cast<uint8_t>(s[i + 1]));
  return text;
}

class XtermPixels : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string missing;
    if (!xtest::tools_present(missing)) GTEST_SKIP() << "needs " << missing << " (apt-get install xvfb xdotool imagemagick)";
    if (access("/usr/bin/xterm", X_OK) != 0) GTEST_SKIP() << "needs xterm (apt-get install xterm)";
    server_ = std::make_unique<xtest::XServer>();
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    // A client gets in before xterm is started (a display number just freed
    // by another server may take a moment).
    ASSERT_TRUE(xtest::eventually([&] {
      int status = -1;
      xtest::run(server_->display(), {"xdotool", "getdisplaygeometry"}, &status);
      return status == 0;
    }, 5s));
    char tmpl[] = "/tmp/vellumix-xterm-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ofstream(dir_ / "pic.bin", std::ios::binary).write(std::string(4000, '\0').data(), 4000);
  }
  void TearDown() override {
    xterm_.reset();
    server_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string x(const std::vector<std::string>& argv) { return xtest::run(server_->display(), argv); }
  std::string title() {
    std::string t = x({"xdotool", "getwindowname", id_});
    return t.substr(0, t.find('\n'));
  }
  bool title_is(const std::string& want) {
    return xtest::eventually([&] { return title() == want; }, 5s);
  }
  // A click of the left button on a pixel of the window, the pointer there first.
  void click(int px, int py) {
    x({"xdotool", "mousemove", "--window", id_, std::to_string(px), std::to_string(py)});
    usleep(100 * 1000);
    x({"xdotool", "click", "1"});
    usleep(100 * 1000);
  }
  void start(bool window_ops) {
    xterm_ = std::make_unique<xtest::Program>(
        std::vector<std::string>{"xterm", "-xrm", std::string("XTerm*allowWindowOps: ") + (window_ops ? "true" : "false"),
                                 "-xrm", "XTerm*metaSendsEscape: true", "-geometry", "80x25", "-e", VELLUMIX_BINARY,
                                 "pic.bin"},
        std::vector<std::string>{"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=dummy"}, dir_.string());
    xtest::eventually([&] {
      std::string out = x({"xdotool", "search", "--onlyvisible", "--name", "^vellumix"});
      id_ = out.substr(0, out.find('\n'));
      return !id_.empty();
    });
    ASSERT_FALSE(id_.empty()) << "no editor in an xterm";
    // The banner sets no title; a key closes it once the editor is up, and
    // the title comes with the first frame after it.
    bool up = xtest::eventually([&] {
      if (title().rfind("VELLUMIX", 0) == 0) return true;
      x({"xdotool", "windowfocus", id_});
      x({"xdotool", "key", "F12"});  // no command at a terminal, however often
      usleep(300 * 1000);
      return title().rfind("VELLUMIX", 0) == 0;
    }, 10s);
    ASSERT_TRUE(up) << title();
    ASSERT_EQ(title(), "VELLUMIX - pic.bin - TEXT");
  }
  void save() {
    x({"xdotool", "mousemove", "--window", id_, "400", "300"});
    x({"xdotool", "key", "F2"});
    usleep(200 * 1000);
    x({"xdotool", "key", "Return"});
  }

  std::unique_ptr<xtest::XServer> server_;
  std::unique_ptr<xtest::Program> xterm_;
  fs::path dir_;
  std::string id_;
};

TEST_P(XtermPixels, TheDotUnderThePointer) {
  const bool window_ops = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(window_ops));
  x({"xdotool", "key", "alt+d"});
  // The title names the dot row only where the pointer gives just the cell.
  const std::string half = "VELLUMIX - pic.bin - HALF";
  ASSERT_TRUE(title_is((window_ops ? half : half + " " + kUpperGlyph) + " size 1")) << title();
  click(x_of(10), y_of(10, false));
  click(x_of(12), y_of(10, true));
  x({"xdotool", "key", "Tab"});
  if (!window_ops) {
    ASSERT_TRUE(title_is("VELLUMIX - pic.bin * - HALF " + kLowerGlyph + " size 1")) << title();
  }
  click(x_of(14), y_of(10, false));
  save();
  const fs::path pic = dir_ / "pic.bin";
  // The upper dot light grey is ▀ in 07, the lower ▀ in 70.
  const std::vector<std::string> want =
      window_ops ? std::vector<std::string>{"df/07", "df/70", "df/07"}   // each the half clicked, Tab or not
                 : std::vector<std::string>{"df/07", "df/07", "df/70"};  // upper, upper, after Tab lower
  EXPECT_TRUE(xtest::eventually([&] { return cell_of(pic, 14, 10) != "00/00"; }, 5s)) << "not saved";
  EXPECT_EQ((std::vector<std::string>{cell_of(pic, 10, 10), cell_of(pic, 12, 10), cell_of(pic, 14, 10)}), want);

  // Out of the mode the reports are cells again: drawing mode paints the
  // cell clicked (a pixel report read as cells would land far off).
  x({"xdotool", "key", "ctrl+d"});
  usleep(200 * 1000);
  click(x_of(20), y_of(5, true));
  save();
  EXPECT_TRUE(xtest::eventually([&] { return cell_of(pic, 20, 5) != "00/00"; }, 5s)) << cell_of(pic, 20, 5);
  EXPECT_EQ(cell_of(pic, 80, 25), "00/00");
  x({"xdotool", "key", "Escape"});
  usleep(300 * 1000);  // a lone Esc, not Alt with the next key
  x({"xdotool", "key", "y"});
  EXPECT_EQ(xterm_->wait_exit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowOps, XtermPixels, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "Allowed" : "Default"); });

}  // namespace
