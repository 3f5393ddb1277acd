/*
 * Spawns a program with its own environment and directory, gathers its two output streams through
 * pipes until both end or the time is up, then reaps it for its status and peak memory. The endoom
 * runner puts the built binary in front of the arguments and takes the same path, and the refusal
 * check runs on top of that, comparing the directory before and after.
 */
#include "tests/tools/tool_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace tools_test {
namespace {

[[noreturn]] void broken(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Reads what the pipe has; false at its end.
bool drain(int fd, std::string& into) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // An interrupted or not yet ready read is not the end: the caller polls again. Any other error
  // counts as the end.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

Result run_program(const std::vector<std::string>& argv, const RunOptions& options) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    // Split at the first '=', so a value may hold more of them.
    const char* eq = std::strchr(*e, '=');
    if (eq) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [name, value] : options.env) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : vars) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  // These pointers go into env_strings, which must not grow from here on.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings = argv;
  for (std::string& s : arg_strings) args.push_back(s.data());
  args.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec keeps the pipe ends out of the child, except for the copies that dup2 makes as 1
  // and 2.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) broken("pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.stdout_path.empty()) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Actions run in order, so a relative stdout_path is opened from this process's directory,
  // before the change.
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
  pid_t pid;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process holds a write end, reading the pipe would never reach its end.
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    // posix_spawn returns its error instead of setting errno, which broken() prints.
    errno = spawned;
    broken("posix_spawn " + argv[0]);
  }

  Result run;
  int fds[2] = {out[0], err[0]};
  std::string* into[2] = {&run.out, &run.err};
  // A program that hangs fails its test instead of stopping the suite.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
  // Both pipes are served together: read one after the other, a child that filled the second would
  // block forever.
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd p[2];
    nfds_t n = 0;
    int which[2];
    for (int i = 0; i < 2; ++i) {
      if (fds[i] >= 0) {
        p[n] = {fds[i], POLLIN, 0};
        // Closed pipes are left out, so slots shift: with only standard error open, p[0] stands
        // for index 1.
        which[n++] = i;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // The killed child is still reaped below and gives 128 + 9 = 137.
      kill(pid, SIGKILL);
      break;
    }
    int r = poll(p, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) broken("poll");
    for (nfds_t i = 0; i < n; ++i) {
      if (!p[i].revents) continue;
      int k = which[i];
      if (!drain(fds[k], *into[k])) {
        close(fds[k]);
        fds[k] = -1;
      }
    }
  }
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
  int ws = 0;
  struct rusage usage {};
  // wait4 reports this child alone, where getrusage for children would give the largest of all
  // reaped so far.
  while (wait4(pid, &ws, 0, &usage) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  run.max_rss_kb = usage.ru_maxrss;
  return run;
}

Result endoom(const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> argv = {ENDOOM_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, options);
}

void EndoomInDir::expect_refused(const std::vector<std::string>& args, int status, const std::string& message) {
  auto before = dir.snapshot();
  Result r = run(args);
  EXPECT_EQ(r.status, status) << r.err;
  EXPECT_EQ(r.out, "");
  // Searching backwards from 0 can match only at the very start.
  EXPECT_EQ(r.err.rfind("endoom: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(dir.snapshot(), before);
}

uint8_t look_alike(uint8_t ch) {
  switch (ch) {
    case 0:
      return ' ';
    case 7:
      return 0xF9;
    case 8:
    case 10:
      return 0xDB;
    case 9:
      return 'o';
    case 13:
      return 0x0E;
    case 26:
      return 0x10;
    case 27:
      return 0x11;
    default:
      return ch;
  }
}

}  // namespace tools_test
