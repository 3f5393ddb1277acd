// The built editor's window on an Xvfb of the test's own: the server, a
// fresh folder holding pic.bin, the program started on it, xdotool run on
// that display. Skipped where Xvfb, xdotool or import are missing.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/window/x_session.h"

namespace xtest {

class XEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!tools_present(missing)) GTEST_SKIP() << "needs " << missing << " (apt-get install xvfb xdotool imagemagick)";
    server_ = std::make_unique<XServer>();
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    char tmpl[] = "/tmp/vellumix-x-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    program_.reset();
    server_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string x(const std::vector<std::string>& argv) { return run(server_->display(), argv); }

  // The editor in a window on pic.bin holding the screen; the window's id
  // once it is mapped, empty when none came.
  std::string start(const std::vector<uint8_t>& screen, const std::vector<std::string>& options = {}) {
    {
      std::ofstream f(dir_ / "pic.bin", std::ios::binary);
      f.write(reinterpret_cast<const char*>(screen.data()), static_cast<std::streamsize>(screen.size()));
    }
    std::vector<std::string> argv{VELLUMIX_BINARY, "--window"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("pic.bin");
    program_ = std::make_unique<Program>(
        argv,
        std::vector<std::string>{"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=dummy",
                                 std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + SYSTEM_LEAKS},
        dir_.string(), (dir_ / "stderr.txt").string());
    std::string id;
    eventually([&] {
      std::string out = x({"xdotool", "search", "--onlyvisible", "--name", "^VELLUMIX"});
      id = out.substr(0, out.find('\n'));
      return !id.empty();
    });
    return id;
  }

  // Why start() found no window: whether the editor still runs, and what
  // it said.
  std::string no_window() {
    const int status = program_ ? program_->wait_exit(std::chrono::milliseconds(0)) : -1;
    return "no window; the editor " + (status < 0 ? std::string("still runs") : "ended with " + std::to_string(status)) +
           "; it said: " + said();
  }

  // What the editor wrote to standard error.
  std::string said() const {
    std::ifstream f(dir_ / "stderr.txt");
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<Program> program_;
  std::filesystem::path dir_;
};

}  // namespace xtest
