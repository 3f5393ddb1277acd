// The built editor's window on an Xvfb of the test's own with no window
// manager: F11 fills the display with the picture at its largest whole
// scale, centred, and F11 again gives back the window where and as large as
// it was; F10 steps the look, the window takes the look's size and the
// status strip names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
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

Screen test_screen() {
  Screen s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = static_cast<uint8_t>(0xB0 + i % 48);
    s[i * 2 + 1] = static_cast<uint8_t>(0x10 + i % 0x70);
  }
  return s;
}

// The cells of the picture at (x0, y0) of the image, at this scale and cell
// width, that differ from the rasteriser's picture of the screen (those
// aside not looked at); -1 when the picture does not fit in the image.
int cells_differing(const xtest::Image& img, int x0, int y0, int scale, int cell_width, const Screen& screen,
                    const CellSet& aside, std::string* first = nullptr) {
  if (x0 < 0 || y0 < 0 || x0 + 80 * cell_width * scale > img.width || y0 + 400 * scale > img.height) return -1;
  vga::RasterOptions o;
  o.scale = scale;
  o.cell_width = cell_width;
  const int w = vga::frame_width(o), h = vga::frame_height(o);
  std::vector<uint8_t> want(static_cast<size_t>(w) * h * 3);
  vga::render_rgb(screen.data(), o, want.data(), static_cast<size_t>(w) * 3);
  int differing = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (aside.count({col, row})) continue;
      bool same = true;
      for (int y = (row - 1) * 16 * scale; same && y < row * 16 * scale; ++y) {
        for (int x = (col - 1) * cell_width * scale; same && x < col * cell_width * scale; ++x) {
          const uint8_t* p = &want[(static_cast<size_t>(y) * w + x) * 3];
          same = img.at(x0 + x, y0 + y) == (static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
      }
      if (!same && differing++ == 0 && first) *first = std::to_string(col) + "," + std::to_string(row);
    }
  }
  return differing;
}

// Whether the strip at (x0, y0) of the image ends with this look's name in
// the row's black on grey, at scale 1 in cells of this width.
bool strip_names(const xtest::Image& img, int x0, int y0, int cell_width, const std::string& look) {
  Screen row(4000, 0);
  const int first = 80 - static_cast<int>(look.size());
  for (int col = first - 1; col < 80; ++col) {
    row[col * 2] = col < first ? ' ' : static_cast<uint8_t>(look[col - first]);
    row[col * 2 + 1] = 0x70;
  }
  vga::RasterOptions o;
  o.cell_width = cell_width;
  const int w = vga::frame_width(o);
  std::vector<uint8_t> want(static_cast<size_t>(w) * 16 * 3);
  vga::render_cells_rgb(row.data(), o, 0, 0, 80, 1, want.data(), static_cast<size_t>(w) * 3);
  if (x0 + w > img.width || y0 + 16 > img.height) return false;
  for (int y = 0; y < 16; ++y)
    for (int x = (first - 1) * cell_width; x < w; ++x) {
      const uint8_t* p = &want[(static_cast<size_t>(y) * w + x) * 3];
      if (img.at(x0 + x, y0 + y) != (static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2])) return false;
    }
  return true;
}

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

class XLooks : public xtest::XEditorTest {
 protected:
  std::string start(const std::vector<std::string>& options) { return XEditorTest::start(test_screen(), options); }

  // Where the window is on the display and how large, as the server has it.
  Geometry geometry(const std::string& id) {
    Geometry g;
    std::istringstream in(x({"xdotool", "getwindowgeometry", "--shell", id}));
    for (std::string line; std::getline(in, line);) {
      auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int v = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = v;
      if (key == "Y") g.y = v;
      if (key == "WIDTH") g.width = v;
      if (key == "HEIGHT") g.height = v;
    }
    return g;
  }

  void quit() {
    x({"xdotool", "key", "Escape"});
    x({"xdotool", "type", "y"});
    EXPECT_EQ(program_->wait_exit(10s), 0) << said();
  }

};

// The pointer rests on cell (70, 20) and the text cursor is at (1, 1).
const CellSet kAside{{70, 20}, {1, 1}};
// The pointer moved to the display's bottom right corner: at full screen
// over the black below the picture's last cell, which the editor's pointer
// cell then stays on.
const CellSet kAsideAfter{{70, 20}, {1, 1}, {80, 25}};

TEST_F(XLooks, F11FillsTheDisplayCentredAndGivesTheWindowBackAsItWas) {
  const std::string id = start({"--scale", "1"});
  ASSERT_FALSE(id.empty()) << no_window();
  x({"xdotool", "mousemove", "--window", id, std::to_string(69 * 9 + 4), std::to_string(19 * 16 + 8)});
  x({"xdotool", "key", "space"});
  const Screen screen = test_screen();
  xtest::Image img;
  ASSERT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return img.width == 720 && img.height == 416 && cells_differing(img, 0, 0, 1, 9, screen, kAside) == 0;
  }));
  const Geometry windowed = geometry(id);
  EXPECT_EQ(windowed.width, 720);
  EXPECT_EQ(windowed.height, 416);

  // 1920x1080 holds 720x416 twice: 1440x832, from (240, 124).
  x({"xdotool", "mousemove", "1910", "1075"});
  x({"xdotool", "key", "F11"});
  int differing = -2;
  std::string first;
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), "root");
    differing = cells_differing(img, 240, 124, 2, 9, screen, kAsideAfter, &first);
    return differing == 0 && geometry(id) == Geometry{0, 0, 1920, 1080};
  })) << differing << " cells differ, first " << first << "; the window is " << geometry(id);
  for (auto [px, py] : {std::pair{0, 0}, std::pair{239, 500}, std::pair{1919, 1079}, std::pair{1000, 123}})
    EXPECT_EQ(img.at(px, py), 0u) << "black around the picture at " << px << "," << py;

  x({"xdotool", "key", "F11"});
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    differing = cells_differing(img, 0, 0, 1, 9, screen, kAsideAfter, &first);
    return geometry(id) == windowed && img.width == 720 && differing == 0;
  })) << differing << " cells differ, first " << first << "; the window is " << geometry(id) << ", was " << windowed;
  quit();
}

TEST_F(XLooks, F10StepsTheLookAndTheStripNamesIt) {
  const std::string id = start({"--scale", "1", "--look", "helion"});
  ASSERT_FALSE(id.empty()) << no_window();
  x({"xdotool", "mousemove", "--window", id, std::to_string(69 * 9 + 4), std::to_string(19 * 16 + 8)});
  x({"xdotool", "key", "space"});
  const Screen screen = test_screen();
  xtest::Image img;
  ASSERT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return img.width == 720 && cells_differing(img, 0, 0, 1, 9, screen, kAside) == 0 &&
           strip_names(img, 0, 400, 9, "helion");
  }));
  // After helion comes dos, then chocolate's 8-pixel cells in 640x416.
  x({"xdotool", "key", "F10"});
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    return img.width == 720 && strip_names(img, 0, 400, 9, "dos");
  }));
  x({"xdotool", "key", "F10"});
  EXPECT_TRUE(xtest::eventually([&] {
    img = xtest::grab(server_->display(), id);
    // The pointer stays at its pixel, over another cell of narrower cells.
    CellSet aside = kAside;
    aside.insert({78, 20});
    aside.insert({79, 20});
    return img.width == 640 && img.height == 416 && cells_differing(img, 0, 0, 1, 8, screen, aside) == 0 &&
           strip_names(img, 0, 400, 8, "chocolate");
  })) << img.width << "x" << img.height;
  quit();
  EXPECT_FALSE(fs::exists(dir_ / "pic.bin.save")) << "F10 typed nothing";
}

}  // namespace
