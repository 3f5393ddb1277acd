// Running `endoom` and other programs as a shell would (posix_spawn, pipes
// for standard output and error, no shell), and small WAD fixtures.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools_test {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;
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

// omgifol, a WAD reader that is not ours, through tests/tools/wad_reader.py.
// Why it can't be run here; empty when it can.
std::string other_reader_missing();
// The kind, then "NAME SIZE SHA256" per lump in directory order.
std::vector<std::string> reader_listing(const std::string& path);
// The first lump of that name, written to out and read back.
Bytes reader_extract(const std::string& path, const std::string& lump, const std::string& out);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Every file below the directory with its bytes: a command that wrote
  // nothing leaves this as it was.
  std::map<std::string, Bytes> snapshot() const;

 private:
  fs::path path_;
};

Bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const Bytes& bytes);

struct TestLump {
  std::string name;
  Bytes data;
};
// Header, lump data in order, directory at the end, as most tools write them.
Bytes build_wad(const char* kind, const std::vector<TestLump>& lumps);
void put_le32(Bytes& b, size_t at, int64_t value);

// 4000 bytes in which every cell differs from its neighbours.
Bytes screen(uint8_t seed);
Bytes bytes_of(const std::string& s);

}  // namespace tools_test
