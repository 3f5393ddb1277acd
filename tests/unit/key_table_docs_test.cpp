// README's key table and --help are checked against the one key table, so
// the three can't drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modes/commands.h"
#include "tests/support/scripted_host.h"

namespace {

struct TableLine {
  std::set<std::string> keys;
  std::string text;
};

// The key names of a first cell: "F1 (Alt-H), F2 (Alt-S)" names four.
std::set<std::string> key_names(const std::string& cell) {
  std::set<std::string> names;
  std::string name;
  for (char c : cell + ",") {
    if (c == ',' || c == '(' || c == ')') {
      while (!name.empty() && name.front() == ' ') name.erase(0, 1);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty()) names.insert(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// The rows of README's table under "## Keys and the mouse", up to the next
// heading.
std::vector<TableLine> readme_key_table() {
  std::ifstream in(VELLUMIX_SOURCE_DIR "/README.md");
  std::vector<TableLine> lines;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    if (line.rfind("#", 0) == 0) in_section = line == "## Keys and the mouse";
    if (!in_section || line.rfind("| ", 0) != 0 || line == "| key | what it does |") continue;
    size_t bar = line.find(" | ", 2);
    if (bar == std::string::npos) continue;
    lines.push_back({key_names(line.substr(2, bar - 2)), line.substr(bar + 3)});
  }
  return lines;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(KeyTableDocs, ReadmeNamesEveryCommandKeyBesideItsDescription) {
  std::vector<TableLine> table = readme_key_table();
  ASSERT_GT(table.size(), 5u) << "README's key table not found";
  int count = 0;
  const KeyCommand* rows = key_commands(count);
  for (int i = 0; i < count; ++i) {
    bool found = false;
    for (const TableLine& line : table) {
      if (line.keys.count(rows[i].key_name) && line.text.find(rows[i].description) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << rows[i].key_name << ": \"" << rows[i].description << "\" is not on its line of README's table";
  }
}

TEST(KeyTableDocs, ReadmeNamesNoKeyTheTableLacks) {
  std::set<std::string> known = {"typing", "arrows", "Home", "End", "PgUp", "PgDn", "Backspace"};
  int count = 0;
  const KeyCommand* rows = key_commands(count);
  for (int i = 0; i < count; ++i) known.insert(rows[i].key_name);
  for (const TableLine& line : readme_key_table()) {
    for (const std::string& key : line.keys) EXPECT_TRUE(known.count(key)) << key << " in README has no command";
  }
}

// The lines under "Keys beyond the online help:", each description joined
// back from the lines it was wrapped onto.
std::string help_keys(const std::string& help) {
  size_t from = help.find("Keys beyond the online help:\n");
  if (from == std::string::npos) return "";
  std::istringstream in(help.substr(from));
  std::string line, joined;
  std::getline(in, line);
  while (std::getline(in, line) && !line.empty()) {
    size_t start = line.find_first_not_of(' ');
    joined += (joined.empty() ? "" : " ") + line.substr(start);
  }
  return joined;
}

TEST(KeyTableDocs, HelpListsEveryKeyBeyondTheOnlineHelp) {
  script::Options o;
  o.pointing_device = false;
  std::string keys = help_keys(script::run({"--help"}, script::Script(), o).out);
  ASSERT_FALSE(keys.empty());
  int count = 0, listed = 0;
  const KeyCommand* rows = key_commands(count);
  for (int i = 0; i < count; ++i) {
    if (!rows[i].beyond_online_help) continue;
    ++listed;
    // A run of keys of one description is named by its ends: ALT-1 ... ALT-0.
    int first = i, last = i, alike = 0;
    for (int j = 0; j < count; ++j) {
      if (!rows[j].beyond_online_help || std::string(rows[j].description) != rows[i].description) continue;
      if (alike++ == 0) first = j;
      last = j;
    }
    if (alike <= 2 || i == first || i == last) {
      EXPECT_NE(keys.find(upper(rows[i].key_name)), std::string::npos) << rows[i].key_name;
    } else {
      EXPECT_NE(keys.find(upper(rows[first].key_name) + " ... " + upper(rows[last].key_name)), std::string::npos)
          << rows[i].key_name;
    }
    EXPECT_NE(keys.find(rows[i].description), std::string::npos) << rows[i].description;
  }
  EXPECT_GE(listed, 9) << "undo, redo, the character map, pick-up and the four shape modes";
  // The design's own keys are the online help's.
  for (const char* own : {"CTRL-B ", "CTRL-C ", "CTRL-D ", "CTRL-K ", "CTRL-T ", "ALT-S ", "ALT-L ", "ALT-H ", "ALT-C ",
                          "ALT-V ", "F1 ", "F2 ", "F3 "}) {
    EXPECT_EQ(keys.find(own), std::string::npos) << own << " in " << keys;
  }
}

}  // namespace
