// tmux 3.3a as the terminal: a server of the test's own (its own socket),
// what it answers to the questions about pointer pixels (nothing), and the
// editor inside it, whose half-block mode then works in cells with Tab.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command line, returning its standard output.
std::string shell(const std::string& line) {
  std::string out;
  if (FILE* p = popen(line.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool eventually(const std::function<bool()>& condition, Millis patience = kPatience) {
  auto end = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::u32string from_utf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

class TmuxServer {
 public:
  TmuxServer() : socket_("vellumix-pixels-" + std::to_string(getpid())) {}
  ~TmuxServer() { run("kill-server 2>/dev/null"); }
  std::string run(const std::string& args) { return shell("tmux -L " + socket_ + " " + args); }
  // A session of 80x26 running the command line in the folder.
  void session(const std::string& name, const std::string& dir, const std::string& command) {
    run("-f /dev/null new-session -d -s " + name + " -x 80 -y 26 -c " + quoted(dir) + " " + quoted(command));
  }
  std::vector<std::u32string> pane(const std::string& name) {
    std::vector<std::u32string> rows;
    std::string text = run("capture-pane -p -t " + name);
    for (size_t at = 0; at < text.size();) {
      size_t nl = text.find('\n', at);
      if (nl == std::string::npos) nl = text.size();
      rows.push_back(from_utf8(text.substr(at, nl - at)));
      at = nl + 1;
    }
    return rows;
  }

 private:
  std::string socket_;
};

bool tmux_present() { return shell("command -v tmux").find("tmux") != std::string::npos; }

TEST(TmuxPixels, AnswersNoneOfTheQuestions) {
  if (!tmux_present()) GTEST_SKIP() << "needs tmux (apt-get install tmux)";
  TempDir dir;
  // The last question, DA1, tmux does answer: the answers read are all it sent.
  write_file(dir / "probe.sh",
             std::string("stty raw -echo\n"
                         "printf '\\033[?1016$p\\033[16t\\033[14t\\033[?1006$p\\033[c'\n"
                         "timeout --foreground 1 cat > answers\n"
                         "touch done\n"));
  TmuxServer tmux;
  tmux.session("probe", dir.path().string(), "sh probe.sh");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir / "done"); })) << "the probe did not run";
  EXPECT_EQ(printable(read_file(dir / "answers")), printable("\x1b[?1;2c"));
}

TEST(TmuxPixels, TheEditorInsideWorksInCellsWithTab) {
  if (!tmux_present()) GTEST_SKIP() << "needs tmux (apt-get install tmux)";
  TempDir dir;
  write_file(dir / "pic.bin", std::string(4000, '\0'));
  TmuxServer tmux;
  tmux.session("ed", dir.path().string(), editor_binary() + " pic.bin");
  auto status_row = [&] {
    std::vector<std::u32string> rows = tmux.pane("ed");
    return rows.size() >= 26 ? rows[25] : std::u32string();
  };
  // The banner goes with a key of no command (sent until the editor is up).
  ASSERT_TRUE(eventually([&] {
    if (status_row().rfind(U"TEXT", 0) == 0) return true;
    tmux.run("send-keys -t ed F12");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return status_row().rfind(U"TEXT", 0) == 0;
  })) << to_utf8(status_row());
  tmux.run("send-keys -t ed M-d");
  // The dot row on the status row: no pixels, so Tab's.
  EXPECT_TRUE(eventually([&] {
    std::u32string row = status_row();
    return row.rfind(U"HALF", 0) == 0 && row.size() > 45 && row[45] == U'\u2580';
  })) << to_utf8(status_row());
  tmux.run("send-keys -t ed Tab");
  EXPECT_TRUE(eventually([&] {
    std::u32string row = status_row();
    return row.size() > 45 && row[45] == U'\u2584';
  })) << to_utf8(status_row());
}

}  // namespace
}  // namespace e2e
