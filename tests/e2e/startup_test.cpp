// Start-up paths that end before editing: the usage text, no usable
// terminal (no pointing device), a file that cannot be loaded.
#include <gtest/gtest.h>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The tests append the reason and a newline to this and compare the whole output, so both of its
// own line breaks count.
constexpr std::string_view kNoMouse = "\nNo Microsoft compatible mouse found! aborting...\n";
constexpr std::string_view kUsageStart = "\nDescription: VELLUMIX is a utility that\n";

// substr clamps the length, so a text shorter than the prefix just compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct NoTerminalCase {
  const char* name;
  // A variable paired with nullopt is to be absent, one paired with "" present but empty; the
  // NoTerm and EmptyTerm cases expect a different reason for each.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // Null starts the editor directly, with no shell in between.
  const char* shell;  // run through sh -c with this redirection, in the pty
  const char* reason;  // the line after the message
  // GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages.
  friend void PrintTo(const NoTerminalCase& c, std::ostream* os) { *os << c.name; }
};

class WithoutATerminal : public ::testing::TestWithParam<NoTerminalCase> {};

TEST_P(WithoutATerminal, ThereIsNoMouseAndNothingIsTakenOver) {
  const NoTerminalCase& c = GetParam();
  TempDir dir;
  write_file(dir / "pic.bin", Picture().bytes());
  PtyTerminal t;
  StartOptions o = editor({"pic.bin"}, dir.path());
  o.env = c.env;
  if (c.shell) {
    // The word after the -c string becomes $0, so the editor's path needs no quoting inside the
    // command. With exec the editor replaces the shell, and the status waited for is its own. The
    // path has to be taken from o.program here, before the next line overwrites it.
    o.args = {"-c", std::string("exec \"$0\" pic.bin ") + c.shell, o.program};
    o.program = "/bin/sh";
  }
  t.start(o);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(1));
  // With ">out" the message lands in that file in the test's directory; with "</dev/null" or no
  // shell it comes through the pty.
  std::string out = c.shell && std::string_view(c.shell).find(">out") != std::string_view::npos
                        ? read_file(dir / "out")
                        : t.output_text();
  EXPECT_EQ(out, std::string(kNoMouse) + c.reason + "\n") << printable(t.raw_output());
  // Without a single ESC byte, no control sequence can have been sent: the terminal was never
  // switched over.
  EXPECT_EQ(t.raw_output().find('\x1b'), std::string::npos) << printable(t.raw_output());
  EXPECT_EQ(t.stderr_output(), "");
  EXPECT_EQ(given_back_problem(t), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutATerminal,
    ::testing::Values(
        NoTerminalCase{"DumbTerminal", {{"TERM", "dumb"}}, nullptr,
                       "VELLUMIX needs a terminal that can draw: TERM is dumb."},
        NoTerminalCase{"NoTerm", {{"TERM", std::nullopt}}, nullptr, "VELLUMIX needs a terminal: TERM is not set."},
        NoTerminalCase{"EmptyTerm", {{"TERM", ""}}, nullptr, "VELLUMIX needs a terminal: TERM is empty."},
        NoTerminalCase{"OutputToAFile", {}, ">out", "VELLUMIX needs a terminal: standard output is not one."},
        NoTerminalCase{"InputFromAFile", {}, "</dev/null", "VELLUMIX needs a terminal: standard input is not one."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StartUp, WithPipesOnlyThereIsNoMouse) {
  TempDir dir;
  PipedResult r = run_piped(editor({}, dir.path()));
  EXPECT_EQ(r.status, ExitStatus::exited(1));
  // The reason names standard input, the same one as when input alone is redirected.
  EXPECT_EQ(r.out, std::string(kNoMouse) + "VELLUMIX needs a terminal: standard input is not one.\n");
  EXPECT_EQ(r.err, "");
}

class Usage : public ::testing::TestWithParam<const char*> {};

TEST_P(Usage, IsPrintedWithoutTakingTheTerminalOver) {
  TempDir dir;
  PtyTerminal t;
  t.start(editor({GetParam()}, dir.path()));
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  std::string out = t.output_text();
  EXPECT_TRUE(starts_with(out, kUsageStart)) << printable(out);
  EXPECT_NE(out.find("Syntax: VELLUMIX [/?] [filename]\n"), std::string::npos) << printable(out);
  EXPECT_NE(out.find("VELLUMIX v1.0"), std::string::npos) << printable(out);
  EXPECT_EQ(t.raw_output().find('\x1b'), std::string::npos) << printable(t.raw_output());
  EXPECT_EQ(given_back_problem(t), "");

  // No terminal is needed for it either: the same text through a pipe.
  PipedResult piped = run_piped(editor({GetParam()}, dir.path()));
  EXPECT_EQ(piped.status, ExitStatus::exited(0));
  EXPECT_EQ(piped.out, out);
}

// Test names may hold only letters, digits and underscores, so the index stands in for "/?" and
// "--help".
INSTANTIATE_TEST_SUITE_P(Requests, Usage, ::testing::Values("/?", "--help", "-h"), [](const auto& p) {
  return std::to_string(p.index);
});

class FailedLoad : public ::testing::TestWithParam<const char*> {};

TEST_P(FailedLoad, TellsAfterTheTerminalIsGivenBack) {
  TempDir dir;
  // Makes the "Pictures" case a name that exists but is a directory; the other names are not
  // created.
  fs::create_directory(dir / "Pictures");
  const std::string name = GetParam();
  PtyTerminal t;
  t.start(editor({name}, dir.path()));
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(1));
  const std::string message = "\n\nPlease check file " + name + ", I can't load it!\n";
  std::string out = t.output_text();
  // Must stop the test here: on a shorter output the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(out.size(), message.size()) << printable(out);
  EXPECT_EQ(out.substr(out.size() - message.size()), message) << printable(out);
  // Whatever was drawn, the message comes after the terminal is given back,
  // on the user's own screen.
  EXPECT_EQ(given_back_problem(t), "");
  // The sequence that leaves the alternate screen. If it was never sent, rfind gives npos, the
  // largest size_t, and the order check is skipped because it could not hold.
  size_t given_back = t.raw_output().rfind("\x1b[?1049l");
  size_t said = t.raw_output().rfind("Please check file");
  if (given_back != std::string::npos) {
    EXPECT_LT(given_back, said);
  }
  EXPECT_TRUE(t.find_text("Please check file " + name + ", I can't load it!")) << t.screen_text();
  EXPECT_EQ(t.raw_output().find(kBannerLine), std::string::npos);
}

// The name keeps its case; "/?x" is a file name, not a usage request.
INSTANTIATE_TEST_SUITE_P(Names, FailedLoad, ::testing::Values("Missing.BIN", "/?x", "Pictures"),
                         [](const auto& p) { return std::to_string(p.index); });

}  // namespace
}  // namespace e2e
