// make bench: what a PNG of the screen costs, in-process (rasterise and
// encode) and as a whole `endoom png` run, on freedoom2's ENDOOM and on a
// screen of every character in every colour.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/picture_files.h"

// Gathers one or two text screens in a new temporary directory, then times each at scales 1 and 2
// in two ways: by calling the encoder in this process, and by spawning the given binary on the
// same bytes saved as a file. The screen files must exist before the timing loop, because the
// child processes read them by path. Results go to stdout as a Markdown table, so each child's own
// stdout is sent to /dev/null.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Takes a copy so that sorting leaves the caller's order alone. An even count yields the upper
// middle value: 50 samples give index 25, the 26th smallest. v must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Returns the child's exit status, or -1 if it could not be spawned or was ended by a signal.
// argv[0] must be a path, since posix_spawn does not search PATH.
int run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Median microseconds of the in-process encode, and the PNG's size.
double encode_us(const std::vector<uint8_t>& screen, const vga::RasterOptions& o, size_t& bytes) {
  std::vector<double> times;
  for (int i = 0; i < 50; ++i) {
    auto start = Clock::now();
    endoom::PictureOptions options;
    options.raster = o;
    bytes = endoom::png_picture(screen.data(), options).size();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return median(times);
}

// Each sample runs from before the spawn until the child is reaped. One failed run gives up the
// whole series with -1, which the table then shows as -1.00 ms.
double process_ms(const std::vector<std::string>& argv) {
  std::vector<double> times;
  for (int i = 0; i < 20; ++i) {
    auto start = Clock::now();
    if (run(argv) != 0) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ENDOOM_BINARY\n", argv[0]);
    return 2;
  }
  std::string endoom = std::filesystem::absolute(argv[1]).string();
  // mkdtemp fills in the X's in place, so this must be a writable array.
  char tmpl[] = "/tmp/vellumix-picture-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  std::string dir = tmpl;

  struct Screen {
    const char* name;
    std::string file;
    std::vector<uint8_t> bytes;
  };
  std::vector<Screen> screens;
  const std::string freedoom = "/usr/share/games/doom/freedoom2.wad";
  // If the extraction fails, as when the WAD is not installed, this screen is left out and the
  // benchmark goes on.
  if (run({endoom, "extract", freedoom, "-o", dir + "/fd2.bin"}) == 0) {
    screens.push_back({"freedoom2 ENDOOM", dir + "/fd2.bin", read_file(dir + "/fd2.bin")});
  }
  std::vector<uint8_t> busy(4000);
  // Both bytes wrap at 256: cell 300 gets character 44 and attribute 55 (2103 mod 256).
  for (size_t cell = 0; cell < 2000; ++cell) {
    busy[cell * 2] = static_cast<uint8_t>(cell);
    busy[cell * 2 + 1] = static_cast<uint8_t>(cell * 7 + 3);
  }
  // The temporary stream closes at the end of this statement, so the data is on file before a
  // child opens it.
  std::ofstream(dir + "/busy.bin", std::ios::binary).write(reinterpret_cast<const char*>(busy.data()), 4000);
  screens.push_back({"every character in every colour", dir + "/busy.bin", busy});

  std::printf(
      "| screen | scale | rasterise + encode, median of 50 | PNG size | endoom png, whole run, median of 20 |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const Screen& s : screens) {
    for (int scale : {1, 2}) {
      vga::RasterOptions o;
      o.scale = scale;
      size_t bytes = 0;
      double us = encode_us(s.bytes, o, bytes);
      double ms =
          process_ms({endoom, "png", s.file, "-o", dir + "/out.png", "--force", "--scale", std::to_string(scale)});
      std::printf("| %s | %d | %.2f ms | %zu bytes | %.2f ms |\n", s.name, scale, us / 1000, bytes, ms);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
