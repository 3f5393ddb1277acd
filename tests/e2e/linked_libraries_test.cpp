// What the built editor links: a start in a terminal loads no library of a
// display or a sound card, nor any picture library. SDL2 is loaded by the
// speaker at the first tone and by --window, never by the loader; libpng,
// libjpeg, giflib and zlib when a picture or a packed font first needs one.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_editor.h"
#include "tests/support/picture_encoders.h"

namespace e2e {
namespace {

template <typename T>
bool read_at(const std::string& file, size_t offset, T& out) {
  if (offset > file.size() || file.size() - offset < sizeof out) return false;
  std::memcpy(&out, file.data() + offset, sizeof out);
  return true;
}

// The DT_NEEDED names of a 64-bit ELF file; fails the test on a file it
// can't read.
std::vector<std::string> needed_libraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  Elf64_Ehdr header;
  if (!read_at(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    ADD_FAILURE() << path << " is no 64-bit ELF file";
    return names;
  }
  auto section = [&](size_t index, Elf64_Shdr& s) {
    return index < header.e_shnum && read_at(file, header.e_shoff + index * sizeof(Elf64_Shdr), s);
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic, strings;
    if (!section(i, dynamic) || dynamic.sh_type != SHT_DYNAMIC) continue;
    if (!section(dynamic.sh_link, strings)) break;
    for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      if (!read_at(file, at, entry) || entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
      names.emplace_back(file.c_str() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  if (names.empty()) ADD_FAILURE() << path << " has no DT_NEEDED entries";
  return names;
}

TEST(LinkedLibraries, NoneOfADisplayOrASoundCard) {
  std::vector<std::string> needed = needed_libraries(editor_binary());
  std::string all;
  for (const auto& name : needed) all += name + " ";
  EXPECT_NE(all.find("libc.so"), std::string::npos) << all;
  for (const char* prefix : {"libSDL", "libX", "libxcb", "libwayland", "libasound", "libpulse", "libGL", "libEGL"}) {
    for (const auto& name : needed) EXPECT_NE(name.rfind(prefix, 0), 0u) << name << " among " << all;
  }
}

TEST(LinkedLibraries, NoneOfThePictureLibraries) {
  std::vector<std::string> needed = needed_libraries(editor_binary());
  std::string all;
  for (const auto& name : needed) all += name + " ";
  for (const char* prefix : {"libpng", "libjpeg", "libturbojpeg", "libgif", "libz.so"}) {
    for (const auto& name : needed) EXPECT_NE(name.rfind(prefix, 0), 0u) << name << " among " << all;
  }
}

// The names of the files the process has mapped, as /proc/PID/maps gives them.
std::set<std::string> mapped_files(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> names;
  std::string line;
  while (std::getline(maps, line)) {
    size_t slash = line.find('/');
    if (slash != std::string::npos) names.insert(std::filesystem::path(line.substr(slash)).filename().string());
  }
  return names;
}

// Whether a file whose name starts with the library's (libpng16.so.16 maps
// as libpng16.so.16.39.0) is mapped.
bool maps_library(const std::set<std::string>& mapped, const std::string& soname) {
  for (const auto& name : mapped)
    if (name.rfind(soname, 0) == 0) return true;
  return false;
}

std::string listed(const std::set<std::string>& mapped) {
  std::string all;
  for (const auto& name : mapped) all += name + " ";
  return all;
}

const char* const kPictureLibraries[] = {"libpng16.so.16", "libjpeg.so.62", "libgif.so.7", "libz.so.1"};

TEST(LinkedLibraries, EachPictureLibraryIsMappedOnlyOnceNeeded) {
  Editor e;
  write_file(e.dir / "logo.png", support::png_of(support::solid(720, 400, 0x0000AA)));
  e.open(Picture{});
  ASSERT_TRUE(e.t.wait_until_asleep());
  std::set<std::string> idle = mapped_files(e.t.pid());
  // Read at all: the editor's own binary and the C library are there.
  ASSERT_TRUE(maps_library(idle, "libc.so.6")) << listed(idle);
  for (const char* soname : kPictureLibraries) EXPECT_FALSE(maps_library(idle, soname)) << soname << ": " << listed(idle);

  // Alt-T lists the fonts, the system's ZIP-packed TOIlet fonts among them:
  // zlib, and no picture library.
  e.t.send(key::alt('t'));
  ASSERT_TRUE(e.t.wait_shown("Font: ")) << e.t.screen_text();
  std::set<std::string> fonts = mapped_files(e.t.pid());
  EXPECT_TRUE(maps_library(fonts, "libz.so.1")) << listed(fonts);
  for (const char* soname : {"libpng16.so.16", "libjpeg.so.62", "libgif.so.7"})
    EXPECT_FALSE(maps_library(fonts, soname)) << soname << ": " << listed(fonts);
  e.t.send(key::Esc);
  ASSERT_TRUE(e.t.wait_until([&] { return !e.t.find_text("Font: "); })) << e.t.screen_text();

  // A PNG opened: libpng, and still neither of the others.
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::F3, "Load a file", "logo.png"));
  ASSERT_TRUE(e.t.wait_until([&] { return maps_library(mapped_files(e.t.pid()), "libpng16.so.16"); }))
      << listed(mapped_files(e.t.pid())) << e.t.screen_text();
  // The picture on the canvas: its blue in the cell at the middle.
  const vt::Rgb blue{0, 0, 170};
  ASSERT_TRUE(e.t.wait_until([&] {
    const Cell middle = e.t.cell(40, 12);
    return !e.t.find_text("Load a file") && (middle.bg.rgb == blue || middle.fg.rgb == blue);
  })) << e.t.screen_text();
  std::set<std::string> opened = mapped_files(e.t.pid());
  for (const char* soname : {"libjpeg.so.62", "libgif.so.7"})
    EXPECT_FALSE(maps_library(opened, soname)) << soname << ": " << listed(opened);
}

// How many fonts Alt-T offers ("Font: NAME (1 of N, ...)") in an editor
// started on a blank screen with these variables; -1 when the window does
// not show it. The editor is quit with Esc and y.
int fonts_offered(const std::vector<std::pair<std::string, std::optional<std::string>>>& env) {
  Editor e;
  StartOptions o = editor({"pic.bin"}, e.dir.path());
  o.env = env;
  e.start(Picture{}, o);
  if (::testing::Test::HasFatalFailure()) return -1;
  e.t.send(key::Esc);  // the banner
  e.t.send(key::alt('t'));
  if (!e.t.wait_shown(" of ")) {
    ADD_FAILURE() << e.t.screen_text();
    return -1;
  }
  std::string row = e.t.row_text(e.t.find_text(" of ")->second);
  size_t of = row.find(" of ");
  int count = std::atoi(row.c_str() + of + 4);
  e.t.send(key::Esc);
  e.t.send(key::Esc);
  if (!e.t.wait_shown("Do you want to quit?")) ADD_FAILURE() << e.t.screen_text();
  e.t.send("y");
  EXPECT_EQ(e.t.wait_exit(), ExitStatus::exited(0));
  return count;
}

// Without zlib where the editor runs, Alt-T still opens and offers the
// plain fonts; the ZIP-packed ones (toilet-fonts has some) are left out.
TEST(MissingZlib, LeavesOutThePackedFontsAndTheRestWork) {
  TempDir libs;
  write_file(libs / "libz.so.1", std::string());
  const int all = fonts_offered({});
  const int without = fonts_offered({{"LD_LIBRARY_PATH", libs.path().string()}});
  EXPECT_GT(without, 0) << "of " << all;
  EXPECT_LT(without, all) << "of " << all;
}

// A picture library that can't be loaded where the editor runs: the picture
// is refused with the reason, as a damaged one is, and nothing crashes.
struct MissingLibrary {
  const char* name;
  const char* picture;
  const char* soname;
  enum { Empty, Text, OtherLibrary } stand_in;  // what stands in the library's place
  const char* reason;  // after "(SONAME could not be loaded: "
  friend void PrintTo(const MissingLibrary& c, std::ostream* os) { *os << c.name; }
};

std::vector<uint8_t> picture_file(const std::string& name) {
  support::Rgba red = support::solid(16, 16, 0xAA0000);
  if (name.ends_with(".png")) return support::png_of(red);
  if (name.ends_with(".jpg")) return support::jpeg_of(red, 90);
  return support::gif_of({red});
}

class MissingLibraries : public ::testing::TestWithParam<MissingLibrary> {};

TEST_P(MissingLibraries, RefuseThePictureWithTheReason) {
  const MissingLibrary& c = GetParam();
  TempDir dir;
  std::filesystem::create_directory(dir / "lib");
  if (c.stand_in == MissingLibrary::Empty) write_file(dir / "lib" / c.soname, std::string());
  if (c.stand_in == MissingLibrary::Text) write_file(dir / "lib" / c.soname, std::string(100, 'x'));
  if (c.stand_in == MissingLibrary::OtherLibrary) {
    // A real library, but not the one named: it has none of the functions.
    Dl_info found{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&vterm_new), &found), 0);
    std::filesystem::copy_file(found.dli_fname, dir / "lib" / c.soname);
  }
  write_file(dir / c.picture, picture_file(c.picture));
  StartOptions o = editor({c.picture}, dir.path());
  o.env.emplace_back("LD_LIBRARY_PATH", (dir / "lib").string());
  PtyTerminal t;
  t.start(o);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(1)) << t.screen_text();
  const std::string out = t.output_text();
  EXPECT_NE(out.find("Please check file " + std::string(c.picture) + ", I can't load it!"), std::string::npos)
      << printable(out);
  const std::string said = "(" + std::string(c.soname) + " could not be loaded: ";
  size_t at = out.find(said);
  ASSERT_NE(at, std::string::npos) << printable(out);
  EXPECT_NE(out.find(c.reason, at + said.size()), std::string::npos) << printable(out);
  EXPECT_EQ(given_back_problem(t), "");
}

INSTANTIATE_TEST_SUITE_P(
    Each, MissingLibraries,
    ::testing::Values(MissingLibrary{"Png", "a.png", "libpng16.so.16", MissingLibrary::Empty, "file too short"},
                      MissingLibrary{"Jpeg", "a.jpg", "libjpeg.so.62", MissingLibrary::OtherLibrary,
                                     "it has no jpeg_std_error"},
                      MissingLibrary{"Gif", "a.gif", "libgif.so.7", MissingLibrary::Text, "invalid ELF header"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2e
