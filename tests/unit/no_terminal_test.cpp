// Without a pointing device the program says so, then why, in the host's
// words, and ends before touching the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_host.h"

using namespace script;

namespace {

constexpr const char* kNoMouse = "\nNo Microsoft compatible mouse found! aborting...\n";

struct ReasonCase {
  const char* name;
  const char* reason;  // what the host says; nullptr: nothing
  std::string out;
  friend void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }
};

class NoTerminal : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(NoTerminal, TheMessageThenTheHostsReasonAndStatusOne) {
  const ReasonCase& c = GetParam();
  std::vector<uint8_t> before(4000);
  for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i * 11 + 5);
  Options o;
  o.pointing_device = false;
  o.no_pointing_device_reason = c.reason;
  o.starting_screen = before;
  o.answer_banner = false;
  Result r = run({"pic.bin"}, Script().key(kEsc), o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.draws, 0);
  EXPECT_EQ(screen_bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, NoTerminal,
    ::testing::Values(
        ReasonCase{"StandardInput", "VELLUMIX needs a terminal: standard input is not one.",
                   std::string(kNoMouse) + "VELLUMIX needs a terminal: standard input is not one.\n"},
        ReasonCase{"StandardOutput", "VELLUMIX needs a terminal: standard output is not one.",
                   std::string(kNoMouse) + "VELLUMIX needs a terminal: standard output is not one.\n"},
        ReasonCase{"TermUnset", "VELLUMIX needs a terminal: TERM is not set.",
                   std::string(kNoMouse) + "VELLUMIX needs a terminal: TERM is not set.\n"},
        ReasonCase{"TermDumb", "VELLUMIX needs a terminal that can draw: TERM is dumb.",
                   std::string(kNoMouse) + "VELLUMIX needs a terminal that can draw: TERM is dumb.\n"},
        // A host that gives no reason: the message alone, as on a PC.
        ReasonCase{"NoneGiven", nullptr, kNoMouse}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
