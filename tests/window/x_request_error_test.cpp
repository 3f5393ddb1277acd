// A request the X server refuses (a window already gone, as SDL's wake-up
// sent on its second connection can find) leaves the run going, whether the
// refusal is read at once or only as SDL closes its connections at the end
// and puts back the handler it found: Xlib's own answer would print and end
// the process with status 1. In a child of its own, on an Xvfb of its own.
#include <gtest/gtest.h>

// Ours first: X's headers, under SDL_syswm.h, define words such as None.
#include "tests/window/x_session.h"
#include "window/window_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The child's steps; its exit status says how far it got.
enum : int { kWentOn = 0, kNoVideo = 10, kNoWindow, kNoDisplayInfo, kNoXlib };

// Where the refusal is read: at once, or only as SDL closes its connections
// at the end, as it is for its wake-up.
enum class ReadAt { Sync, VideoEnd };

int send_to_a_window_that_is_gone(ReadAt read_at) {
  std::string why;
  if (!window::WindowHost::start_video(why)) return kNoVideo;
  SDL_Window* w = SDL_CreateWindow("x", 0, 0, 64, 32, 0);
  if (!w) return kNoWindow;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return kNoDisplayInfo;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return kNoXlib;
  using SendEvent = int (*)(void*, unsigned long, int, long, void*);
  using Sync = int (*)(void*, int);
  using Flush = int (*)(void*);
  auto send = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
  auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  if (!send || !sync || !flush) return kNoXlib;
  // A message as SDL's wake-up is (Xlib copies an XEvent of 24 longs), to a
  // window closed a moment ago: here one that never was.
  union {
    XClientMessageEvent message;
    long pad[24];
  } event{};
  event.message.type = ClientMessage;
  event.message.format = 8;
  send(info.info.x11.display, info.info.x11.window + 0x1000, 0, 0, &event);
  if (read_at == ReadAt::Sync) {
    sync(info.info.x11.display, 0);
    // The window is still there to draw in.
    SDL_SetWindowTitle(w, "still here");
    sync(info.info.x11.display, 0);
  } else {
    flush(info.info.x11.display);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return kWentOn;
}

class XRequestErrors : public ::testing::TestWithParam<ReadAt> {};

TEST_P(XRequestErrors, ARefusedRequestLeavesTheRunGoing) {
  std::string missing;
  if (!xtest::tools_present(missing)) GTEST_SKIP() << "needs " << missing;
  xtest::XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(err[0]);
    dup2(err[1], 2);
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    _exit(send_to_a_window_that_is_gone(GetParam()));
  }
  close(err[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), kWentOn) << said;
  EXPECT_EQ(said.find("X Error"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Cases, XRequestErrors, ::testing::Values(ReadAt::Sync, ReadAt::VideoEnd),
                         [](const auto& c) { return c.param == ReadAt::Sync ? "AtOnce" : "AsTheVideoEnds"; });

}  // namespace
