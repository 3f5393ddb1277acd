// What a process holds resident apart from the libraries it loaded itself
// after it started (the editor loads its sound library at the first tone,
// just after the first frame: a read of its memory at that frame may catch
// the load under way).
#pragma once
#include <sys/types.h>

#include <set>
#include <string>

namespace bench {

// The shared libraries the loader maps for the program before it runs, as
// ldd lists them, by the paths /proc gives their mappings.
std::set<std::string> linked_libraries(const std::string& binary);

struct Resident {
  long total_kb = 0;   // every mapping's resident size, summed
  long loaded_kb = 0;  // of that, the shared libraries not among those linked
};

// One reading of /proc/PID/smaps.
Resident resident(pid_t pid, const std::set<std::string>& linked);

}  // namespace bench
