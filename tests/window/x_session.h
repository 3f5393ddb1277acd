// A real X server of the test's own (Xvfb, on a display number it picks
// free), the built editor's window on it, xdotool's hands and ImageMagick's
// `import` for what the window shows.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xtest {

using namespace std::chrono_literals;

// Whether Xvfb, xdotool and import are installed.
bool tools_present(std::string& missing);

class XServer {
 public:
  XServer();  // started, or display() empty
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& display() const { return display_; }
  // The server dies at once, as a crashed one does.
  void kill_now();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs a command on this display, and returns its standard output; status
// is its exit status.
std::string run(const std::string& display, const std::vector<std::string>& argv, int* status = nullptr);

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

// The window's pixels as `import` grabs them from the server.
Image grab(const std::string& display, const std::string& window_id);

// A program started with these environment additions in this folder, in a
// process group of its own, its standard error into a file when one is named.
class Program {
 public:
  Program(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
          const std::string& error_file = "");
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  pid_t pid() const { return pid_; }
  // Its exit status once it ends within the time, else -1.
  int wait_exit(std::chrono::milliseconds patience);
  // Processor time used so far (user and system), in milliseconds.
  double cpu_ms() const;
  // Whether any process of its group (it, or a child it started) is left.
  bool group_alive() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Polls until the condition holds or the patience runs out.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience = 10s);

}  // namespace xtest
