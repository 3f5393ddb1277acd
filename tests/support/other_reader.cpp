#include "tests/support/other_reader.h"

#include <unistd.h>

#include <sstream>

#include "tests/support/pty_terminal.h"

namespace support {
namespace {

// Debian's own interpreter, where python3-omg installs.
const std::string kPython = "/usr/bin/python3";
// Beside this file's folder: tests/tools/wad_reader.py.
const std::string kReader =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "tools" / "wad_reader.py").string();

e2e::PipedResult python(std::vector<std::string> args) {
  e2e::StartOptions o;
  o.program = kPython;
  o.args = std::move(args);
  return e2e::run_piped(o, {}, std::chrono::seconds(120));
}

// The line of the first lump of that name.
size_t line_of(const std::vector<std::string>& listing, const std::string& name) {
  // Starts past the kind line, which leaves 0 free to mean not found.
  for (size_t i = 1; i < listing.size(); ++i) {
    // The space ends the name, so looking for MAP1 does not stop at MAP10.
    if (listing[i].rfind(name + " ", 0) == 0) return i;
  }
  return 0;
}

}  // namespace

std::string other_reader_missing() {
  // The import is tried only once the interpreter is known to be executable; it exits with 0 only
  // if the module loads.
  if (access(kPython.c_str(), X_OK) != 0 || python({"-c", "import omg.wadio"}).status != e2e::ExitStatus::exited(0))
    return "omgifol is missing (apt-get install python3-omg)";
  return "";
}

std::vector<std::string> reader_listing(const std::filesystem::path& wad) {
  e2e::PipedResult r = python({kReader, "list", wad.string()});
  // A failed run is recorded but does not stop the test here: the lines it did print are still
  // returned.
  EXPECT_EQ(r.status, e2e::ExitStatus::exited(0)) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Bytes reader_extract(const std::filesystem::path& wad, const std::string& lump, const std::filesystem::path& out) {
  e2e::PipedResult r = python({kReader, "extract", wad.string(), lump, out.string()});
  EXPECT_EQ(r.status, e2e::ExitStatus::exited(0)) << r.err;
  return read_file(out);
}

::testing::AssertionResult only_the_screen_changed(const std::vector<std::string>& before,
                                                   const std::filesystem::path& wad, const Bytes& screen,
                                                   const std::filesystem::path& scratch) {
  std::vector<std::string> after = reader_listing(wad);
  // Equal lengths let one index serve both listings in the loop below.
  if (after.size() != before.size())
    return ::testing::AssertionFailure() << after.size() << " lines listed, not " << before.size();
  size_t endoom = line_of(before, "ENDOOM");
  if (endoom == 0) return ::testing::AssertionFailure() << "no ENDOOM in the WAD before";
  if (line_of(after, "ENDOOM") != endoom) return ::testing::AssertionFailure() << "ENDOOM moved";
  std::ostringstream problems;
  if (after[0] != before[0]) problems << "a " << after[0] << " now, was a " << before[0] << "; ";
  int differing = 0;
  // Ends after six differing lumps, so a shifted directory does not flood the message.
  for (size_t i = 1; i < after.size() && differing <= 5; ++i) {
    if (i != endoom && after[i] != before[i]) {
      problems << "lump " << i << " was " << before[i] << ", now " << after[i] << "; ";
      ++differing;
    }
  }
  // The size follows the name, and the space after it keeps 40000 from passing as 4000.
  if (after[endoom].rfind("ENDOOM 4000 ", 0) != 0) problems << "now " << after[endoom] << "; ";
  // The line carries the lump's hash, so the screen put in must differ from the one that was there
  // before.
  if (after[endoom] == before[endoom]) problems << "ENDOOM did not change; ";
  if (reader_extract(wad, "ENDOOM", scratch) != screen) problems << "ENDOOM holds other bytes; ";
  if (!problems.str().empty()) return ::testing::AssertionFailure() << problems.str();
  return ::testing::AssertionSuccess();
}

}  // namespace support
