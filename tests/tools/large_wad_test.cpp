// `endoom` on a WAD of 1 GiB: listed, extracted, shown, replaced in place and
// rewritten in a few MB of memory (the child's own peak resident size), the
// rewrite streamed and checked against the old file chunk by chunk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/placed_wad.h"
#include "tests/support/pty_terminal.h"
#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr size_t kChunk = size_t{1} << 20;
// Whatever endoom needs beside its own code: a WAD of any size costs no more.
constexpr long kMemoryLimitKb = 16 * 1024;

using support::PlacedLump;

uint8_t pattern_byte(size_t lump, uint64_t i) { return static_cast<uint8_t>(i * 31 + i / 4093 + lump * 77 + 1); }

void pwrite_all(int fd, const uint8_t* data, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
    ASSERT_GT(n, 0) << std::strerror(errno);
    done += static_cast<size_t>(n);
  }
}

bool pread_all(int fd, uint8_t* data, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A WAD of `size` bytes that takes almost no disk: a palette, ENDOOM, a
// colour map, one lump of nearly all the file (a hole with bytes at both
// ends), a last small lump and the directory at the very end.
std::vector<PlacedLump> make_big_wad(const std::string& path, uint64_t size, const Bytes& endoom) {
  uint64_t dir_at = size - 5 * 16;
  uint64_t tail_at = dir_at - 4096;
  std::vector<PlacedLump> lumps = {{"PLAYPAL", 12, 768},
                                   {"ENDOOM", 780, 4000},
                                   {"COLORMAP", 4780, 8704},
                                   {"HUGE", 13484, tail_at - 13484},
                                   {"TAIL", tail_at, 4096}};
  std::vector<support::Piece> pieces;
  for (size_t i = 0; i < lumps.size(); ++i) {
    const PlacedLump& l = lumps[i];
    bool hole = l.name == "HUGE";
    Bytes bytes(hole ? 4096 : l.size);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = pattern_byte(i, k);
    if (l.name == "ENDOOM") bytes = endoom;
    pieces.push_back({l.offset, bytes});
    // The huge lump's last bytes too: the end of a hole is copied as well.
    if (hole) pieces.push_back({l.offset + l.size - bytes.size(), bytes});
  }
  support::write_placed_wad(path, size, lumps, dir_at, pieces);
  return lumps;
}

// The directory as the file has it now, read without reading the rest:
// a PWAD whose directory and lumps lie inside the file.
std::vector<PlacedLump> directory_of(const std::string& path, uint64_t& file_size) {
  file_size = fs::file_size(path);
  support::PlacedDirectory d = support::placed_directory(path);
  EXPECT_EQ(d.kind, "PWAD");
  EXPECT_LE(d.offset + uint64_t{d.count} * 16, file_size);
  EXPECT_EQ(d.lumps.size(), d.count);
  for (const PlacedLump& l : d.lumps) EXPECT_LE(l.offset + l.size, file_size) << l.name;
  return d.lumps;
}

// The first offset at which the two stretches differ, or -1; read a chunk
// at a time.
int64_t first_difference(const std::string& a, uint64_t a_at, const std::string& b, uint64_t b_at, uint64_t size) {
  int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC), fb = open(b.c_str(), O_RDONLY | O_CLOEXEC);
  Bytes x(kChunk), y(kChunk);
  int64_t found = -1;
  for (uint64_t done = 0; done < size && found < 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, size - done));
    if (!pread_all(fa, x.data(), n, a_at + done) || !pread_all(fb, y.data(), n, b_at + done)) {
      found = static_cast<int64_t>(done);
      break;
    }
    if (std::memcmp(x.data(), y.data(), n) != 0) {
      size_t k = 0;
      while (x[k] == y[k]) ++k;
      found = static_cast<int64_t>(done + k);
    }
    done += n;
  }
  close(fa);
  close(fb);
  return found;
}

// A copy that keeps the holes, for comparing against later.
void sparse_copy(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  struct stat st {};
  fstat(in, &st);
  Bytes buffer(kChunk);
  for (uint64_t at = 0; at < static_cast<uint64_t>(st.st_size);) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, static_cast<uint64_t>(st.st_size) - at));
    ASSERT_TRUE(pread_all(in, buffer.data(), n, at));
    bool zero = std::all_of(buffer.begin(), buffer.begin() + static_cast<long>(n), [](uint8_t b) { return b == 0; });
    if (!zero) pwrite_all(out, buffer.data(), n, at);
    at += n;
  }
  ASSERT_EQ(ftruncate(out, st.st_size), 0);
  close(in);
  close(out);
}

struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st;
}

class LargeWad : public ::testing::Test {
 protected:
  TempDir dir;
  RunOptions here;
  std::string wad = dir / "big.wad";
  std::vector<PlacedLump> lumps;
  long limit_kb = kMemoryLimitKb;

  void SetUp() override {
    here.cwd = dir.path();
    lumps = make_big_wad(wad, kGiB, screen(1));
    write_file(dir / "pic.bin", screen(2));
    ASSERT_EQ(stat_of(wad).st_size, static_cast<off_t>(kGiB));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own memory comes on top: what a tiny WAD costs is
    // the floor.
    write_file(dir / "tiny.wad", build_wad("PWAD", {{"ENDOOM", screen(3)}}));
    Result tiny = endoom({"list", "tiny.wad"}, here);
    limit_kb += tiny.max_rss_kb;
#endif
  }
  Result run(const std::vector<std::string>& args) { return endoom(args, here); }
  void expect_small(const Result& r) {
    EXPECT_GT(r.max_rss_kb, 0);
    EXPECT_LT(r.max_rss_kb, limit_kb) << "peak resident memory in KiB";
  }
};

TEST_F(LargeWad, IsListedInAFewMegabytes) {
  Result r = run({"list", "big.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  expect_small(r);
  EXPECT_EQ(r.out, "big.wad: PWAD, 5 lumps\n"
                   "     1  PLAYPAL         768\n"
                   "     2  ENDOOM         4000  text screen\n"
                   "     3  COLORMAP       8704\n"
                   "     4  HUGE     " + std::to_string(lumps[3].size) + "\n"
                   "     5  TAIL           4096\n");
}

TEST_F(LargeWad, ItsScreenIsExtractedShownAndExportedInAFewMegabytes) {
  Result extracted = run({"extract", "big.wad", "-o", "out.bin"});
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  expect_small(extracted);
  EXPECT_EQ(read_file(dir / "out.bin"), screen(1));

  Result shown = run({"show", "big.wad"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  expect_small(shown);
  write_file(dir / "small.bin", screen(1));
  EXPECT_EQ(shown.out, run({"show", "small.bin"}).out);

  Result exported = run({"export", "big.wad:ENDOOM", "-o", "out.ans"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  expect_small(exported);
}

TEST_F(LargeWad, ANewLumpRewritesItStreamingEveryOtherLumpThrough) {
  // The old file stays readable under a second name once the rewrite has
  // taken the first.
  ASSERT_EQ(link(wad.c_str(), (dir / "old.wad").c_str()), 0);
  ASSERT_EQ(chmod(wad.c_str(), 0640), 0);
  struct stat before = stat_of(wad);

  Result r = run({"insert", "big.wad", "pic.bin", "ENDBOOM"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no progress bar where standard error is no terminal";
  EXPECT_EQ(r.out, "added ENDBOOM to big.wad\n");
  expect_small(r);

  struct stat after = stat_of(wad);
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_LT(after.st_blocks * 512, 64 << 20) << "the holes stay holes";
  uint64_t size = 0;
  std::vector<PlacedLump> now = directory_of(wad, size);
  ASSERT_EQ(now.size(), lumps.size() + 1);
  for (size_t i = 0; i < lumps.size(); ++i) {
    SCOPED_TRACE(lumps[i].name);
    EXPECT_EQ(now[i].name, lumps[i].name);
    ASSERT_EQ(now[i].size, lumps[i].size);
    EXPECT_EQ(first_difference(dir / "old.wad", lumps[i].offset, wad, now[i].offset, lumps[i].size), -1);
  }
  EXPECT_EQ(now.back().name, "ENDBOOM");
  ASSERT_EQ(now.back().size, 4000u);
  EXPECT_EQ(support::read_at(wad, now.back().offset, 4000), screen(2));
}

TEST_F(LargeWad, ALumpOfTheSameSizeIsWrittenInPlace) {
  sparse_copy(wad, dir / "copy.wad");
  ino_t inode = stat_of(wad).st_ino;
  Result r = run({"insert", "big.wad", "pic.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "replaced ENDOOM in big.wad\n");
  expect_small(r);
  EXPECT_EQ(stat_of(wad).st_ino, inode);
  EXPECT_EQ(stat_of(wad).st_size, static_cast<off_t>(kGiB));
  // Only those 4000 bytes changed.
  EXPECT_EQ(first_difference(dir / "copy.wad", 0, wad, 0, 780), -1);
  EXPECT_EQ(first_difference(dir / "copy.wad", 4780, wad, 4780, kGiB - 4780), -1);
  write_file(dir / "want.bin", screen(2));
  EXPECT_EQ(first_difference(dir / "want.bin", 0, wad, 780, 4000), -1);
}

// On a terminal, standard error shows how far a large rewrite has come,
// on one line that is gone once it is done.
TEST(LargeWadAtATerminal, ARewriteShowsItsProgressAndClearsIt) {
  TempDir dir;
  make_big_wad(dir / "big.wad", 300 << 20, screen(1));
  write_file(dir / "small.wad", build_wad("PWAD", {{"ENDOOM", screen(1)}}));
  write_file(dir / "pic.bin", screen(2));
  for (const std::string name : {"big.wad", "small.wad"}) {
    SCOPED_TRACE(name);
    e2e::PtyTerminal t;
    e2e::StartOptions o;
    o.program = ENDOOM_BINARY;
    o.args = {"insert", name, "pic.bin", "ENDBOOM"};
    o.cwd = dir.path();
    o.separate_stderr = false;
    t.start(o);
    ASSERT_EQ(t.wait_exit(std::chrono::seconds(60)), e2e::ExitStatus::exited(0)) << t.screen_text();
    const std::string& raw = t.raw_output();
    if (name == "big.wad") {
      EXPECT_NE(raw.find("\rendoom: writing ["), std::string::npos) << e2e::printable(raw);
      EXPECT_NE(raw.find("] 50%"), std::string::npos) << e2e::printable(raw);
      EXPECT_NE(raw.find("] 100%"), std::string::npos) << e2e::printable(raw);
      EXPECT_EQ(raw.find('\n'), raw.size() - 1) << "one line, overwritten in place: " << e2e::printable(raw);
    } else {
      EXPECT_EQ(raw.find("writing"), std::string::npos) << "a small rewrite shows no bar";
    }
    // What is left on the terminal is the one line saying what was done.
    EXPECT_EQ(t.row_text(0), "added ENDBOOM to " + name + std::string(80 - 17 - name.size(), ' '));
    EXPECT_EQ(t.row_text(1), std::string(80, ' '));
  }
}

}  // namespace
}  // namespace tools_test
