// The lines a shell command prints on its standard output, for the tests
// that hold our output beside another program's (figlet, toilet).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace support {

// Each line without its line break; nothing when the command can't be run.
inline std::vector<std::string> command_lines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return lines;
  std::string all;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) all.append(buffer, n);
  pclose(p);
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace support
