#include "bench/loaded_libraries.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {
namespace {

// As /proc names a mapped file: every link followed (libstdc++.so.6 is
// libstdc++.so.6.0.30 there, /lib is /usr/lib).
std::string real_path(const std::string& path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

bool is_library(const std::string& path) {
  return path.find(".so") != std::string::npos && path.find('/') != std::string::npos;
}

}  // namespace

std::set<std::string> linked_libraries(const std::string& binary) {
  std::set<std::string> names;
  // The loader lists what it maps and stops, as ldd has it do.
  std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + binary + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string first, arrow, path;
    in >> first >> arrow >> path;
    // "libc.so.6 => /lib/.../libc.so.6 (0x...)" or "/lib64/ld-linux-x86-64.so.2 (0x...)"
    const std::string& file = arrow == "=>" ? path : first;
    if (!file.empty() && file[0] == '/') names.insert(real_path(file));
  }
  pclose(p);
  return names;
}

Resident resident(pid_t pid, const std::set<std::string>& linked) {
  Resident r;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string line;
  bool loaded = false;
  while (std::getline(in, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      long kb = std::atol(line.c_str() + 4);
      r.total_kb += kb;
      if (loaded) r.loaded_kb += kb;
      continue;
    }
    // A mapping's first line: "start-end perms offset dev inode [path]".
    std::istringstream fields(line);
    std::string range, perms, offset, dev, inode, path;
    if (!(fields >> range >> perms >> offset >> dev >> inode) || range.find('-') == std::string::npos) continue;
    fields >> path;
    loaded = !path.empty() && path[0] == '/' && is_library(path) && !linked.count(path);
  }
  return r;
}

}  // namespace bench
