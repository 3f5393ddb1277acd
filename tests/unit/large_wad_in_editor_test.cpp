// The editor on a WAD of 1 GiB: its screen loaded and saved back in a few
// MB, measured in a child process whose peak resident size starts from
// where the child is; a lump of the same size written in place, another
// lump streaming the file through the safe save, which reads none of the
// file's holes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "screen/endoom_file.h"
#include "tests/support/layer_host.h"
#include "tests/support/placed_wad.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::read_at;
using support::screen;

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr long kGrowthLimitKb = 16 * 1024;
// The layout of the big WAD: ENDOOM, a lump of almost all the file (a
// hole with bytes at both ends), the directory at the end.
constexpr uint64_t kEndoomAt = 12, kHugeAt = 4012, kDirAt = kGiB - 32;
constexpr uint64_t kHugeSize = kDirAt - kHugeAt;

Bytes marks(uint8_t seed) {
  Bytes b(4096);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + seed);
  return b;
}

void make_big_wad(const std::string& path) {
  support::write_placed_wad(path, kGiB, {{"ENDOOM", kEndoomAt, 4000}, {"HUGE", kHugeAt, kHugeSize}}, kDirAt,
                            {{kEndoomAt, screen(1)}, {kHugeAt, marks(1)}, {kDirAt - 4096, marks(2)}});
}

struct Measured {
  int result = -1;    // the call's
  long growth_kb = -1;  // of the peak resident size over the call
  long long read_bytes = -1;  // what the call's reads brought in (rchar)
};

// The bytes this process has read so far, as the kernel counts them; -1
// where it does not say.
long long bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    long long value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  return -1;
}

// The call in a child process: its peak resident size is reset to what it
// holds then, so that only the call's own growth counts.
Measured in_child(const std::function<int()>& call) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    Measured m;
    int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    bool reset = fd >= 0 && write(fd, "5", 1) == 1;
    if (fd >= 0) close(fd);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    long long read_before = bytes_read_so_far();
    m.result = call();
    long long read_after = bytes_read_so_far();
    getrusage(RUSAGE_SELF, &after);
    if (reset) m.growth_kb = after.ru_maxrss - before.ru_maxrss;
    if (read_before >= 0 && read_after >= 0) m.read_bytes = read_after - read_before;
    if (write(pipe_fds[1], &m, sizeof m) != sizeof m) _exit(2);
    _exit(0);
  }
  close(pipe_fds[1]);
  Measured m;
  if (child < 0 || read(pipe_fds[0], &m, sizeof m) != sizeof m) m = {};
  close(pipe_fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return m;
}

class LargeWadInEditor : public layer::LayerTest {
 protected:
  support::TempDir dir;
  const std::string wad = dir.file("big.wad");

  void SetUp() override {
    LayerTest::SetUp();
    boot_mouse();
    make_big_wad(wad);
  }
  static struct stat stat_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
  }
};

TEST_F(LargeWadInEditor, ItsScreenLoadsInAFewMegabytes) {
  const std::string path = wad;
  Measured m = in_child([&] { return load_image(path.c_str()) == 1 && document() == screen(1) ? 1 : 0; });
  EXPECT_EQ(m.result, 1) << "loaded the WAD's ENDOOM";
  ASSERT_GE(m.growth_kb, 0) << "the peak resident size can't be reset here";
  EXPECT_LT(m.growth_kb, kGrowthLimitKb);
}

TEST_F(LargeWadInEditor, ASaveOfTheSameSizeIsWrittenInPlace) {
  ino_t inode = stat_of(wad).st_ino;
  show(screen(5));
  const std::string path = wad;
  Measured m = in_child([&] { return save_image(path.c_str()); });
  EXPECT_EQ(m.result, 1);
  ASSERT_GE(m.growth_kb, 0);
  EXPECT_LT(m.growth_kb, kGrowthLimitKb);
  EXPECT_EQ(stat_of(wad).st_ino, inode);
  EXPECT_EQ(stat_of(wad).st_size, static_cast<off_t>(kGiB));
  EXPECT_EQ(read_at(wad, kEndoomAt, 4000), screen(5));
  EXPECT_EQ(read_at(wad, kHugeAt, 4096), marks(1));
  EXPECT_EQ(read_at(wad, kDirAt - 4096, 4096), marks(2));
  EXPECT_EQ(read_at(wad, 0, 4), Bytes({'P', 'W', 'A', 'D'}));
}

TEST_F(LargeWadInEditor, ASaveIntoANewLumpStreamsTheFileThrough) {
  ino_t inode = stat_of(wad).st_ino;
  show(screen(6));
  const std::string named = wad + ":ENDBOOM";
  Measured m = in_child([&] { return save_image(named.c_str()); });
  EXPECT_EQ(m.result, 1);
  ASSERT_GE(m.growth_kb, 0);
  EXPECT_LT(m.growth_kb, kGrowthLimitKb);
  struct stat st = stat_of(wad);
  EXPECT_NE(st.st_ino, inode) << "rewritten through the safe save";
  EXPECT_LT(st.st_blocks * 512, 64 << 20) << "the holes stay holes";
  ASSERT_GE(m.read_bytes, 0) << "the kernel does not count this process's reads";
  EXPECT_LT(m.read_bytes, 16 << 20) << "the holes are skipped, never read";

  // The directory, read back without reading the file: both old lumps
  // where they were, the new one after them.
  support::PlacedDirectory d = support::placed_directory(wad);
  EXPECT_EQ(d.kind, "PWAD");
  ASSERT_EQ(d.lumps.size(), 3u);
  EXPECT_EQ(d.offset + 48, static_cast<uint64_t>(st.st_size));
  EXPECT_EQ(d.lumps[0].offset, kEndoomAt);
  EXPECT_EQ(d.lumps[1].offset, kHugeAt);
  EXPECT_EQ(d.lumps[1].size, kHugeSize);
  EXPECT_EQ(d.lumps[2].name, "ENDBOOM");
  EXPECT_EQ(read_at(wad, d.lumps[2].offset, d.lumps[2].size), screen(6));
  EXPECT_EQ(read_at(wad, kEndoomAt, 4000), screen(1));
  EXPECT_EQ(read_at(wad, kHugeAt, 4096), marks(1));
  EXPECT_EQ(read_at(wad, kDirAt - 4096, 4096), marks(2));
  EXPECT_EQ(read_at(wad, kHugeAt + kHugeSize / 2, 4096), Bytes(4096, 0));
}

}  // namespace
