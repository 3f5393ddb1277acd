// endoom's option table against what the program says and does: each
// option stands in the usage text and README's table under every command
// it belongs to and under no other, is taken there, and is refused
// anywhere else.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/tool_support.h"
#include "tools/endoom_options.h"

namespace tools_test {
namespace {

using endoom::Option;

// One command's part of the usage text.
struct Section {
  std::string name;
  std::string synopsis;                   // its lines joined by spaces
  std::vector<std::string> description;  // its lines, as printed
};

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The usage text's commands: "  endoom NAME ..." and the lines under it up
// to the next command or a blank line; a synopsis goes on in lines that
// start with spaces and "[".
std::vector<Section> sections(const std::string& usage) {
  std::vector<Section> found;
  bool in_section = false;
  size_t start = 0;
  while (start < usage.size()) {
    size_t end = usage.find('\n', start);
    if (end == std::string::npos) end = usage.size();
    std::string line = usage.substr(start, end - start);
    start = end + 1;
    if (starts_with(line, "  endoom ")) {
      Section s;
      s.synopsis = line.substr(2);
      s.name = s.synopsis.substr(7, s.synopsis.find(' ', 7) - 7);
      found.push_back(s);
      in_section = true;
    } else if (line.empty()) {
      in_section = false;
    } else if (in_section) {
      size_t text = line.find_first_not_of(' ');
      if (found.back().description.empty() && text > 6 && line[text] == '[') {
        found.back().synopsis += " " + line.substr(text);
      } else {
        found.back().description.push_back(line);
      }
    }
  }
  return found;
}

// The options a synopsis names, each with the word after it ("" for none).
std::map<const Option*, std::string> options_in(const std::string& synopsis) {
  std::map<const Option*, std::string> named;
  std::vector<std::string> words;
  std::string word;
  for (char c : synopsis + " ") {
    if (c == ' ' || c == '[' || c == ']') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i][0] != '-') continue;
    const char* value = nullptr;
    const Option* option = endoom::find_option(words[i].c_str(), value);
    EXPECT_NE(option, nullptr) << words[i] << " in \"" << synopsis << "\" is no option of the table";
    if (option) named[option] = option->value && i + 1 < words.size() ? words[i + 1] : "";
  }
  return named;
}

// The fewest operands each command takes; none of these files exists.
const std::map<std::string, std::vector<std::string>> kOperands = {
    {"list", {"a.wad"}},   {"check", {"a.wad"}},   {"extract", {"a.wad"}}, {"insert", {"a.wad", "s.bin"}},
    {"pack", {"s.bin"}},   {"show", {"s.bin"}},    {"export", {"s.bin"}},
    {"png", {"s.bin"}},    {"gif", {"s.bin"}},     {"import", {"a.ans"}},
    {"convert", {"a.png"}},
    {"text", {"HI"}},      {"fonts", {}},
};

// What a command needs besides its required options to get as far as a
// file: text needs a place to write, here a screen that is not there.
const std::map<std::string, std::vector<std::string>> kAlsoNeeded = {{"text", {"--onto", "s.bin"}}};

// A value the option takes: the first of "8|9", 1 for N, a name otherwise.
std::string good_value(const Option& option) {
  std::string v = option.value;
  if (v == "N") return "1";
  if (v == "FG,BG") return "7,0";
  if (v == "COL,ROW") return "1,1";
  if (v == "COL,ROW,W,H") return "1,1,80,25";
  if (v.find('|') != std::string::npos) return v.substr(0, v.find('|'));
  return "out.x";
}

class EndoomOptions : public EndoomInDir {
 protected:
  void SetUp() override {
    EndoomInDir::SetUp();
    Result help = run({"--help"});
    ASSERT_EQ(help.status, 0);
    usage = help.out;
    commands = sections(usage);
    ASSERT_EQ(commands.size(), kOperands.size()) << usage;
  }
  // The command with its operands, -o where it needs one (unless that is
  // the option tried), then the option.
  std::vector<std::string> line(const std::string& command, const Option& option, const char* spelling) {
    std::vector<std::string> args = {command};
    const std::vector<std::string>& operands = kOperands.at(command);
    args.insert(args.end(), operands.begin(), operands.end());
    for (const Option& o : endoom::options()) {
      if (&o != &option && endoom::required(o, command)) args.insert(args.end(), {o.name, good_value(o)});
    }
    auto also = kAlsoNeeded.find(command);
    if (also != kAlsoNeeded.end() && also->second[0] != option.name) {
      args.insert(args.end(), also->second.begin(), also->second.end());
    }
    args.push_back(spelling);
    if (option.value) args.push_back(good_value(option));
    return args;
  }
  std::string usage;
  std::vector<Section> commands;
};

// The synopsis names the options of the table the command takes, each as
// the table spells it, and no other.
void expect_options_of(const std::string& command, const std::string& synopsis) {
  SCOPED_TRACE(synopsis);
  std::map<const Option*, std::string> named = options_in(synopsis);
  for (const Option& o : endoom::options()) {
    EXPECT_EQ(named.count(&o), endoom::belongs(o, command) ? 1u : 0u) << o.name;
    if (!named.count(&o)) continue;
    // A file's name says which file that command writes; any other value
    // is named as the table names it.
    if (o.value && !o.names_a_file) {
      EXPECT_EQ(named[&o], o.value) << o.name;
    }
    // A required option stands without brackets.
    bool bracketed = synopsis.find(std::string("[") + o.name) != std::string::npos;
    EXPECT_NE(bracketed, endoom::required(o, command)) << o.name;
  }
}

// The synopses in README's table of endoom's commands, "|" unescaped.
std::map<std::string, std::string> readme_synopses() {
  std::ifstream in(VELLUMIX_SOURCE_DIR "/README.md");
  std::map<std::string, std::string> found;
  std::string row;
  while (std::getline(in, row)) {
    if (!starts_with(row, "| `endoom ")) continue;
    std::string synopsis;
    for (size_t i = 3; i < row.size() && row[i] != '`'; ++i) {
      if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') continue;
      synopsis += row[i];
    }
    found[synopsis.substr(7, synopsis.find(' ', 7) - 7)] = synopsis;
  }
  return found;
}

TEST_F(EndoomOptions, EachStandsInTheSynopsisOfTheCommandsItBelongsToAndNoOther) {
  std::set<std::string> names;
  std::map<std::string, std::string> readme = readme_synopses();
  for (const Section& s : commands) {
    names.insert(s.name);
    ASSERT_TRUE(kOperands.count(s.name)) << s.name;
    expect_options_of(s.name, s.synopsis);
    ASSERT_TRUE(readme.count(s.name)) << s.name << " has no row in README's table";
    expect_options_of(s.name, readme[s.name]);
  }
  EXPECT_EQ(readme.size(), names.size());
  // Each command the table names is one the usage text lists.
  for (const Option& o : endoom::options()) {
    std::string list = std::string(o.commands) + " " + (o.required_by ? o.required_by : "");
    size_t at = 0;
    while ((at = list.find_first_not_of(' ', at)) != std::string::npos) {
      size_t end = list.find(' ', at);
      std::string word = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
      EXPECT_TRUE(names.count(word)) << o.name << " names " << word;
      EXPECT_TRUE(endoom::belongs(o, word)) << o.name << " is required by " << word << " but not taken";
      at = end;
    }
  }
}

// Every command and option, by each spelling: taken where it belongs (the
// run gets as far as the missing file), refused with status 2 elsewhere.
TEST_F(EndoomOptions, AreTakenWhereTheyBelongAndRefusedElsewhere) {
  int taken = 0, refused = 0;
  for (const Section& s : commands) {
    for (const Option& o : endoom::options()) {
      for (const char* spelling : {o.name, o.alias}) {
        if (!spelling) continue;
        std::vector<std::string> args = line(s.name, o, spelling);
        SCOPED_TRACE(testing::PrintToString(args));
        Result r = run(args);
        EXPECT_EQ(r.out, "");
        if (endoom::belongs(o, s.name)) {
          ++taken;
          EXPECT_EQ(r.status, kFiles) << r.err;
          EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
        } else {
          ++refused;
          EXPECT_EQ(r.status, kCommandLine) << r.err;
          EXPECT_EQ(r.err.rfind("endoom: " + s.name + " ", 0), 0u) << r.err;
          EXPECT_NE(r.err.find("takes no "), std::string::npos) << r.err;
          EXPECT_NE(r.err.find(o.name), std::string::npos) << r.err;
          EXPECT_NE(r.err.find("(usage: endoom " + s.name), std::string::npos) << r.err;
        }
      }
    }
  }
  EXPECT_GT(taken, 10);
  EXPECT_GT(refused, 50);
  EXPECT_TRUE(dir.snapshot().empty());
}

TEST_F(EndoomOptions, ACommandWithoutARequiredOneSaysWhichItMisses) {
  for (const Section& s : commands) {
    for (const Option& o : endoom::options()) {
      if (!endoom::required(o, s.name)) continue;
      std::vector<std::string> args = {s.name};
      args.insert(args.end(), kOperands.at(s.name).begin(), kOperands.at(s.name).end());
      Result r = run(args);
      EXPECT_EQ(r.status, kCommandLine) << s.name;
      EXPECT_NE(r.err.find(s.name + ": missing " + o.name + " " + o.value), std::string::npos) << r.err;
    }
  }
}

// What export writes stands under export, and gif's lines are gif's own.
TEST_F(EndoomOptions, ExportsLinesStandUnderExport) {
  std::map<std::string, std::string> text;
  for (const Section& s : commands) {
    for (const std::string& l : s.description) text[s.name] += l + "\n";
  }
  for (const char* line : {"      record (80x25, IBM VGA); or, when OUT ends in .xb, as XBin: 80x25,\n",
                           "      uncompressed, bit 7 blinking, no font or palette, a SAUCE record.\n",
                           "      Title, author and group are printable ASCII\n"}) {
    EXPECT_NE(text["export"].find(line), std::string::npos) << line;
    EXPECT_EQ(usage.find(line), usage.rfind(line)) << line << " stands twice";
  }
  EXPECT_EQ(text["gif"],
            "      the same picture with its blink as it runs: both phases, each the look's\n"
            "      blink (dos 0.23 s, chocolate 0.25, gzdoom 0.27, helion 0.50), looping for\n"
            "      ever (one frame when no character blinks)\n");
}

}  // namespace
}  // namespace tools_test
