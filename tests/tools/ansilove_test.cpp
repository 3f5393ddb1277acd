// The art endoom writes, drawn by a renderer that is not ours (ansilove,
// Debian's package) with its own readers: each cell of its picture must
// hold the screen's own colours. Fonts differ, so a cell is judged by its
// colours alone: every pixel is the cell's foreground or background, a
// blank is all background, a full block all foreground, and any other
// glyph shows both. ansilove draws a blinking cell on black with a grey
// background, so cells with bit 7 set are left out.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/tools/tool_support.h"
#include "vga/palette.h"

namespace tools_test {
namespace {

const std::string kAnsilove = "/usr/bin/ansilove";

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
};

// The PNG as 8-bit RGB, through libpng.
bool read_png(const std::string& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool is_blank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 0xFF; }

std::string hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// The first few cells whose colours are not the screen's; empty when all are.
// glyph: the character the file holds for a cell's character.
std::vector<std::string> wrong_cells(const Picture& pic, const Bytes& screen, uint8_t (*glyph)(uint8_t), int& judged) {
  std::vector<std::string> wrong;
  int cw = pic.width / 80, ch = pic.height / 25;
  judged = 0;
  for (int cell = 0; cell < 2000 && wrong.size() < 8; ++cell) {
    uint8_t c = glyph(screen[cell * 2]), attr = screen[cell * 2 + 1];
    if (attr & 0x80) continue;
    ++judged;
    uint32_t fg = vga::pc_rgb(attr & 0x0F), bg = vga::pc_rgb((attr >> 4) & 0x07);
    std::map<uint32_t, int> count;
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) ++count[pic.at((cell % 80) * cw + x, (cell / 80) * ch + y)];
    }
    std::string where = "cell " + std::to_string(cell % 80 + 1) + "," + std::to_string(cell / 80 + 1) + " (char " +
                        std::to_string(c) + ", attribute " + std::to_string(attr) + "): ";
    for (auto [colour, n] : count) {
      if (colour != fg && colour != bg) {
        wrong.push_back(where + std::to_string(n) + " pixels of " + hex(colour));
        break;
      }
    }
    if (fg == bg) continue;
    bool has_fg = count.count(fg) != 0, has_bg = count.count(bg) != 0;
    if (is_blank(c) && has_fg) wrong.push_back(where + "a blank shows its foreground " + hex(fg));
    if (c == 0xDB && has_bg) wrong.push_back(where + "a full block shows its background " + hex(bg));
    if (!is_blank(c) && c != 0xDB && !(has_fg && has_bg)) {
      wrong.push_back(where + "a glyph without both " + hex(fg) + " and " + hex(bg));
    }
  }
  return wrong;
}

uint8_t as_is(uint8_t ch) { return ch; }

struct Source {
  const char* name;
  std::string wad;  // empty: the screen of every value
};

class Ansilove : public ::testing::TestWithParam<Source> {
 protected:
  TempDir dir;
  void SetUp() override {
    if (access(kAnsilove.c_str(), X_OK) != 0) GTEST_SKIP() << "ansilove is missing (apt-get install ansilove)";
    if (!GetParam().wad.empty() && access(GetParam().wad.c_str(), R_OK) != 0) {
      GTEST_SKIP() << GetParam().wad << " is missing (apt-get install freedoom)";
    }
  }
  Bytes source_screen() {
    if (GetParam().wad.empty()) {
      write_file(dir / "s.bin", all_values_screen());
    } else {
      Result r = endoom({"extract", GetParam().wad, "-o", dir / "s.bin"});
      EXPECT_EQ(r.status, 0) << r.err;
    }
    return read_file(dir / "s.bin");
  }
  // ansilove's picture of the file.
  Picture render(const std::string& file, const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {kAnsilove};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-o", dir / (file + ".png"), dir / file});
    Result r = run_program(argv);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    Picture pic;
    EXPECT_TRUE(read_png(dir / (file + ".png"), pic)) << file;
    return pic;
  }
  void expect_screen_colours(const Picture& pic, const Bytes& screen, uint8_t (*glyph)(uint8_t)) {
    ASSERT_EQ(pic.width % 80, 0) << pic.width;
    ASSERT_EQ(pic.height, 25 * (pic.height / 25)) << pic.height;
    ASSERT_GE(pic.width / 80, 8);
    ASSERT_GE(pic.height / 25, 8);
    int judged = 0;
    std::vector<std::string> wrong = wrong_cells(pic, screen, glyph, judged);
    EXPECT_GT(judged, 500) << "too few cells without blink to judge";
    for (const std::string& w : wrong) ADD_FAILURE() << w;
  }
};

TEST_P(Ansilove, DrawsOurAnsiInTheScreensColours) {
  Bytes s = source_screen();
  Result r = endoom({"export", dir / "s.bin", "-o", dir / "s.ans"});
  ASSERT_EQ(r.status, 0) << r.err;
  expect_screen_colours(render("s.ans"), s, look_alike);
}

TEST_P(Ansilove, DrawsOurXBinInTheScreensColours) {
  Bytes s = source_screen();
  Result r = endoom({"export", dir / "s.bin", "-o", dir / "s.xb"});
  ASSERT_EQ(r.status, 0) << r.err;
  expect_screen_colours(render("s.xb"), s, as_is);
}

// The screen file itself as binary text (80 columns): the same judge on
// what nobody here wrote but the screen's own bytes.
TEST_P(Ansilove, DrawsTheScreenItselfInItsColours) {
  Bytes s = source_screen();
  expect_screen_colours(render("s.bin", {"-c", "80"}), s, as_is);
}

INSTANTIATE_TEST_SUITE_P(Screens, Ansilove,
                         ::testing::Values(Source{"Freedoom1", "/usr/share/games/doom/freedoom1.wad"},
                                           Source{"Freedoom2", "/usr/share/games/doom/freedoom2.wad"},
                                           Source{"EveryValue", ""}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tools_test
