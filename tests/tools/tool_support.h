// Running `endoom` and other programs as a shell would (posix_spawn, pipes
// for standard output and error, no shell).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/other_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wad_builder.h"

namespace tools_test {

namespace fs = std::filesystem;

using support::Bytes;
using support::TempDir;
using support::TestLump;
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

}  // namespace tools_test
