// A fresh directory for one test, removed with everything in it at the end;
// on request the working directory meanwhile, so that names typed into the
// program stay short.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/support/file_bytes.h"

namespace support {

class TempDir {
 public:
  enum Use { Aside, AsWorkingDirectory };
  explicit TempDir(Use use = Aside);
  // Back to the old working directory; write permission given back to
  // everything below (a test may have locked a folder), then all removed.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The same as a string, for calls that take a C string.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The names directly in it.
  std::set<std::string> names() const;
  // Every file below it with its bytes (links and folders marked): a
  // command that wrote nothing leaves this as it was.
  std::map<std::string, Bytes> snapshot() const;

 private:
  std::filesystem::path path_, old_cwd_;
};

// The names directly in a directory.
std::set<std::string> names_in(const std::filesystem::path& dir);

}  // namespace support
