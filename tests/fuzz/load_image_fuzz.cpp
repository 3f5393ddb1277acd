// Loading a picture under libFuzzer: the input is the whole file, any length,
// any bytes. What the load put on the screen is checked against the file as
// a WAD reader would see it, written out here on its own, and the bytes it
// read are counted by the kernel for this thread (rchar of
// /proc/thread-self/io), so a read of any kind is seen however it is made.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "art/art_import.h"
#include "mouse/mouse.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "picture/convert.h"
#include "picture/gif_library.h"
#include "picture/jpeg_library.h"
#include "picture/picture.h"
#include "picture/png_library.h"
#include "screen/endoom_file.h"

namespace {

constexpr size_t kImage = 4000;
// A look at the start of the file to see whether it is a WAD: its header.
constexpr size_t kHeaderLook = 12;
// A look at the end of a file that is no WAD to see whether it is art: a
// SAUCE record's place.
constexpr size_t kRecordLook = 128;

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "load fuzzing broken: %s\n", what);
  std::abort();
}

[[noreturn]] void fail(const char* what, size_t size) {
  std::fprintf(stderr, "load invariant broken (%zu-byte file): %s\n", size, what);
  std::abort();
}

// Loading never waits, sounds or ends the program.
class QuietHost final : public pc::Host {
 public:
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {}
  bool wait(int64_t deadline_ms) override {
    if (deadline_ms < 0) broken("load waited for input");
    return false;
  }
  void tone_on(unsigned) override { broken("load sounded a tone"); }
  void tone_off() override {}
  int64_t now_ms() override { return 0; }
  void give_back() override {}
  [[noreturn]] void end_process(int) override { broken("load ended the program"); }
};

// rchar of this thread and the length of the text it came in. The kernel
// adds that text's own length only after it has printed the figure, so the
// next figure is larger by exactly that much plus whatever was read between.
struct ReadCount {
  long long rchar;
  long long text;
};

ReadCount read_count() {
  int fd = open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) broken("no /proc/thread-self/io to count reads with");
  char text[512];
  ssize_t total = 0;
  for (;;) {
    ssize_t n = read(fd, text + total, sizeof text - 1 - static_cast<size_t>(total));
    if (n <= 0) break;
    total += n;
  }
  close(fd);
  text[total] = '\0';
  const char* at = std::strstr(text, "rchar:");
  if (!at) broken("no rchar in /proc/thread-self/io");
  return {std::atoll(at + 6), total};
}

long long read_between(const ReadCount& before, const ReadCount& after) {
  return after.rchar - before.rchar - before.text;
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool has_wad_mark(const uint8_t* data, size_t size) {
  return size >= 4 && (std::memcmp(data, "IWAD", 4) == 0 || std::memcmp(data, "PWAD", 4) == 0);
}

// The header's directory lies inside the file.
bool header_fits(const uint8_t* data, size_t size) {
  if (!has_wad_mark(data, size) || size == kImage || size < kHeaderLook) return false;
  uint32_t count = le32(data + 4), offset = le32(data + 8);
  if (count > 0x7FFFFFFF || offset > 0x7FFFFFFF) return false;
  return static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * 16 <= size;
}

// Art: the XBin mark, or a SAUCE record as the last 128 bytes.
bool is_art(const uint8_t* data, size_t size) {
  return (size >= 5 && std::memcmp(data, "XBIN\x1A", 5) == 0) ||
         (size >= kRecordLook && std::memcmp(data + size - kRecordLook, "SAUCE00", 7) == 0);
}

struct Expected {
  bool wad = false;
  bool art = false;
  bool picture = false;  // a PNG, JPEG or GIF by its content, read whole and converted
  bool loads = true;
  bool no_screen = false;  // a sound WAD without a text-screen lump
  std::vector<uint8_t> screen;
};

// A WAD: the mark and never exactly 4000 bytes. Its directory and every
// lump must lie inside the file, or nothing loads. Its screen is the first
// lump named ENDOOM, else ENDBOOM, ENDTEXT, ENDSTRF (names up to their first
// zero, any case), of any size: its first 4000 bytes, the rest zero.
// Anything else is a picture (told by its content), converted with the
// defaults, art, imported as the art readers read it, or a bare image.
Expected expect(const uint8_t* data, size_t size) {
  Expected e;
  e.screen.assign(kImage, 0);
  std::copy_n(data, std::min(size, kImage), e.screen.begin());
  if (!has_wad_mark(data, size) || size == kImage) {
    if (picture::kind_of(data, size) != picture::Kind::None) {
      e.picture = true;
      picture::Converted converted = picture::convert_picture_file(data, size, 80, 25, {});
      e.loads = converted.error.empty();
      if (e.loads) e.screen = converted.cells;
      return e;
    }
    if (is_art(data, size)) {
      e.art = true;
      art::Imported imported = art::import_art(data, size, "", {});
      e.loads = imported.error.empty();
      e.screen.assign(imported.screen.begin(), imported.screen.end());
    }
    return e;
  }
  e.wad = true;
  e.loads = false;
  if (!header_fits(data, size)) return e;
  uint32_t count = le32(data + 4), offset = le32(data + 8);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + offset + static_cast<size_t>(i) * 16;
    uint32_t at = le32(entry), length = le32(entry + 4);
    if (at > 0x7FFFFFFF || length > 0x7FFFFFFF || static_cast<uint64_t>(at) + length > size) return e;
  }
  for (const char* wanted : {"ENDOOM", "ENDBOOM", "ENDTEXT", "ENDSTRF"}) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* entry = data + offset + static_cast<size_t>(i) * 16;
      char name[9] = {};
      for (int k = 0; k < 8 && entry[8 + k]; ++k) name[k] = static_cast<char>(std::toupper(entry[8 + k]));
      if (std::strcmp(name, wanted) != 0) continue;
      e.loads = true;
      e.screen.assign(kImage, 0);
      std::copy_n(data + le32(entry), std::min<size_t>(le32(entry + 4), kImage), e.screen.begin());
      return e;
    }
  }
  e.no_screen = true;
  return e;
}

int file_fd = -1;
std::string file_path;

std::vector<uint8_t> document() {
  std::vector<uint8_t> out(pc::kVideoBytes);
  pc::copy_video_without_pointer(out.data());
  return out;
}

void write_input(const uint8_t* data, size_t size) {
  if (ftruncate(file_fd, 0) != 0) broken("ftruncate");
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(file_fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) broken("writing the input file");
    done += static_cast<size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QuietHost host;
  pc::install_host(&host);
  // The file lives in memory; its /proc name opens it like any other file.
  file_fd = memfd_create("vellumix-load-fuzz", MFD_CLOEXEC);
  if (file_fd < 0) broken("memfd_create");
  file_path = "/proc/self/fd/" + std::to_string(file_fd);

  // The picture libraries are loaded at the first picture of their kind,
  // which reads their files: that reading is the loader's, not the load's,
  // so they are loaded before anything is counted.
  std::string why;
  if (!picture::load_libpng(why) || !picture::load_libjpeg(why) || !picture::load_giflib(why)) broken(why.c_str());

  // The count must see exactly what is read between two looks, or no
  // finding of it means anything.
  std::vector<uint8_t> probe(777, 'x');
  write_input(probe.data(), probe.size());
  ReadCount a = read_count();
  ReadCount b = read_count();
  int fd = open(file_path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[1000];
  ssize_t got = fd >= 0 ? read(fd, buffer, sizeof buffer) : -1;
  if (fd >= 0) close(fd);
  ReadCount c = read_count();
  if (read_between(a, b) != 0 || got != 777 || read_between(b, c) != 777) broken("rchar does not count reads");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  write_input(data, size);
  reset_editor_state();
  if (mouse_reset() != 1) broken("no mouse");
  // A screen that differs from any file, with the pointer drawn on it.
  for (int i = 0; i < pc::kVideoBytes; ++i) pc::video.bytes[i] = static_cast<uint8_t>(0xA5 ^ (i * 7));
  pc::move_pointer_to_cell(40, 12);
  mouse_show();
  std::vector<uint8_t> before = document();

  ReadCount start = read_count();
  int result = load_image(file_path.c_str());
  ReadCount end = read_count();
  long long read_bytes = read_between(start, end);

  Expected want = expect(data, size);
  if (result != 0 && result != 1) fail("result neither 0 nor 1", size);
  if (result != (want.loads ? 1 : 0)) {
    fail(want.loads ? "a loadable file refused" : "a damaged WAD or one without a screen loaded", size);
  }
  if (document() != (result ? want.screen : before)) fail(result ? "wrong screen" : "screen changed on failure", size);
  if (pointer_visible != 1) fail("pointer left hidden", size);
  if (load_found_no_screen() != (want.no_screen ? 1 : 0)) fail("a WAD without a screen not told apart", size);

  long long image = static_cast<long long>(std::min(size, kImage));
  if (result == 1 && !want.wad && read_bytes < image) fail("screen filled without reading the file", size);
  // Art and pictures are read whole, once.
  const bool whole = want.art || want.picture;
  if (whole && read_bytes > image + static_cast<long long>(kRecordLook + size)) {
    std::fprintf(stderr, "read %lld bytes\n", read_bytes);
    fail("read art or a picture more than once", size);
  }
  // Only a file whose header names a directory inside it may be read on to
  // find out whether it is a WAD; anything else that is no art is read no
  // further than its image, a look at its header and at its last bytes.
  if (!whole && !header_fits(data, size) && read_bytes > image + static_cast<long long>(kHeaderLook + kRecordLook)) {
    std::fprintf(stderr, "read %lld bytes\n", read_bytes);
    fail("read beyond the image of a file that is no WAD", size);
  }
  if (!whole && read_bytes > static_cast<long long>(kHeaderLook + kRecordLook + size + kImage)) {
    fail("read more than the file", size);
  }
  // A WAD is read no further than its first bytes, its directory and the
  // first 4000 bytes of its screen lump: never whole.
  if (header_fits(data, size) &&
      read_bytes > image + static_cast<long long>(le32(data + 4)) * 16 + static_cast<long long>(kImage)) {
    std::fprintf(stderr, "read %lld bytes\n", read_bytes);
    fail("read more of a WAD than its directory and its screen", size);
  }
  return 0;
}
