// What Linux tells of a running process under /proc: its scheduling state
// and the counters in its status file.
#pragma once
#include <sys/types.h>

#include <string>

namespace support {

// The state letter of /proc/PID/stat: R running, S asleep, T stopped and
// so on; '?' when the process is gone.
char process_state(pid_t pid);
// A number of /proc/PID/status ("Threads", "voluntary_ctxt_switches");
// -1 when there is no such line or no such process.
long status_field(pid_t pid, const std::string& name);

}  // namespace support
