/*
 * Reads the kernel's text for a process afresh on each call and picks out one value, with a
 * fallback where none is found.
 */
#include "tests/support/proc_status.h"

#include <fstream>
#include <iterator>

namespace support {

char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto paren = text.rfind(')');  // the command name may hold anything
  // The letter stands two past the parenthesis: "7 (a) b) S 1" gives S.
  return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

long status_field(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon must follow at once, so a longer field name that starts the same is passed over.
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':')
      return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

}  // namespace support
