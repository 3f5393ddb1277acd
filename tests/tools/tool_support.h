// Running `endoom` and other programs as a shell would (posix_spawn, pipes
// for standard output and error, no shell), and what the endoom tests share
// around it: a fixture that runs it in a directory of the test's own, the
// commands it must refuse, the screens put into files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/other_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_screens.h"
#include "tests/support/wad_builder.h"

namespace tools_test {

namespace fs = std::filesystem;

using support::Bytes;
using support::TempDir;
using support::TestLump;
using support::all_values_screen;
using support::blank_screen;
using support::build_wad;
using support::bytes_of;
using support::other_reader_missing;
using support::put_le32;
using support::read_file;
using support::reader_extract;
using support::reader_listing;
using support::screen;
using support::write_file;

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Result {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out, err;
  long max_rss_kb = 0;  // the child's own peak resident memory (its rusage)
};

struct RunOptions {
  Env env;                  // set (value) or remove (nullopt), over this process's environment
  fs::path cwd;             // empty: the test's own
  std::string stdout_path;  // standard output to this file instead of a pipe
  int timeout_ms = 120000;  // then the program is killed (status 128 + 9)
};

Result run_program(const std::vector<std::string>& argv, const RunOptions& options = {});
// The built endoom with these arguments.
Result endoom(const std::vector<std::string>& args, const RunOptions& options = {});

// endoom run in a fresh directory of the test's own.
class EndoomInDir : public ::testing::Test {
 protected:
  TempDir dir;
  RunOptions here;  // run in dir

  void SetUp() override { here.cwd = dir.path(); }
  Result run(const std::vector<std::string>& args) { return endoom(args, here); }
  // Runs and expects a refusal: the status, nothing on standard output, one
  // line on standard error that starts "endoom: " and holds the message,
  // and nothing in the directory changed.
  void expect_refused(const std::vector<std::string>& args, int status, const std::string& message);
};

// The exit status for anything about the files, and for the command line
// itself.
constexpr int kFiles = 1, kCommandLine = 2;

// A command endoom must refuse.
struct FailCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string message;  // part of the error line
  friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
};

// What export writes for a character byte: the look-alike glyph for those
// that ANSI viewers act on (0, 7, 8, 9, 10, 13, 26, 27), the byte itself
// for any other.
uint8_t look_alike(uint8_t ch);

}  // namespace tools_test
