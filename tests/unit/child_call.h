// A call made in a child process, so that one that blocks fails its test
// instead of hanging the suite.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace child_call {

// The call's result (0-127) once the child returns it; -1 when it has not
// returned within the time (it was then killed), -2 when it crashed.
inline int within(int ms, const std::function<int()>& call) {
  pid_t child = fork();
  if (child < 0) return -2;
  if (child == 0) _exit(call() & 0x7F);
  for (int waited = 0; waited < ms; waited += 5) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(5000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

}  // namespace child_call
