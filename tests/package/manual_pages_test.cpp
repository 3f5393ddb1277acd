// The manual pages are held to the tables the programs run on: every key
// of the editor's key table, the window's keys, the editor's options and
// files, and endoom's commands and options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modes/commands.h"
#include "modes/glyph_sets.h"
#include "tools/endoom_commands.h"
#include "tools/endoom_options.h"

namespace {

// Pages, README and program sources are read from the source tree, not from an installed copy.
const std::string kSource = VELLUMIX_SOURCE_DIR;

// A file that cannot be opened gives an empty string. The tests' checks on counts and known names
// turn that into a failure, not an empty pass.
std::string text_of(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A line of roff as the reader sees it, near enough: the font macros'
// arguments (run together for the alternating ones), escapes as their
// characters.
std::string plain(const std::string& line) {
  // A macro line is first split into its arguments and joined again, then the escapes are
  // replaced. Lines that begin with a macro outside the fonts list give an empty string.
  std::string text = line;
  bool alternating = false;
  if (!text.empty() && text[0] == '.') {
    size_t space = text.find(' ');
    std::string macro = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    static const std::set<std::string> fonts = {"B", "I", "BR", "RB", "IR", "RI", "BI", "IB"};
    if (!fonts.count(macro)) return "";
    // The two-letter macros switch between two fonts, and roff sets their arguments without spaces
    // between them.
    alternating = macro.size() == 2;
    text = space == std::string::npos ? "" : text.substr(space + 1);
    // The arguments, quoted or not.
    std::vector<std::string> args;
    // Double quotes hold an argument with spaces together and are dropped themselves.
    std::string arg;
    bool quoted = false, any = false;
    // The added space ends the last argument, which would otherwise never be pushed.
    for (char c : text + " ") {
      if (c == '"') {
        quoted = !quoted;
        any = true;
      } else if (c == ' ' && !quoted) {
        // The any flag keeps an argument written as "" while a run of several spaces adds nothing.
        if (any || !arg.empty()) args.push_back(arg);
        arg.clear();
        any = false;
      } else {
        arg += c;
      }
    }
    text.clear();
    // The line .BR endoom (1) becomes "endoom(1)", while .B endoom show becomes "endoom show".
    for (size_t i = 0; i < args.size(); ++i) text += (i > 0 && !alternating ? " " : "") + args[i];
  }
  // Applied in this order, one after the other. The one for a printed backslash comes after the
  // font escapes, so that the backslash it yields is not taken for the start of one of them.
  static const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\-", "-"},  {"\\(mu", "x"}, {"\\(lq", "\""}, {"\\(rq", "\""}, {"\\&", ""}, {"\\fB", ""},
      {"\\fI", ""},  {"\\fR", ""},   {"\\fP", ""},    {"\\e", "\\"},  {"\\(em", "-"}};
  for (const auto& [from, to] : escapes) {
    // The search goes on behind the replacement, so inserted text is not matched again by the same
    // escape. "\-\-help" becomes "--help" in two steps.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

// Makes each run of white space one space and drops it at both ends, so a phrase broken over two
// source lines can still be found.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The cast is needed because isspace is undefined for negative values other than EOF, which a
    // char above 127 may be.
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One tagged paragraph (.TP) of a section: its tag and its text.
struct Item {
  // An empty tag marks an ordinary paragraph, whose text is kept apart from the items around it.
  std::string tag, text;
};

struct Page {
  std::map<std::string, std::string> sections;      // each section's whole text
  std::map<std::string, std::vector<Item>> items;  // its tagged paragraphs
};

Page read_page(const std::string& name) {
  Page page;
  std::istringstream in(text_of(kSource + "/share/" + name));
  std::string line, section;
  bool tag_next = false;
  for (; std::getline(in, line);) {
    if (line.rfind(".SH ", 0) == 0) {
      section = line.substr(4);
      tag_next = false;
      continue;
    }
    if (line == ".TP") {
      // The empty item is pushed first; the next text line fills its tag and the ones after that
      // its text.
      page.items[section].push_back({});
      tag_next = true;
      continue;
    }
    if (line == ".PP" || line == ".LP" || line == ".P") {
      // Without this empty item, the paragraph's text would be added to the item before it, and a
      // key could seem to be described there.
      page.items[section].push_back({});  // the paragraph is no item's
      continue;
    }
    std::string text = plain(line);
    // A line end in roff is a space between words, so the lines are joined with one. The surplus
    // ones go when everything is squeezed at the end.
    page.sections[section] += " " + text;
    if (tag_next) {
      page.items[section].back().tag = squeezed(text);
      // Only one line is the tag. Text before a section's first item falls through both branches
      // and is kept in sections alone.
      tag_next = false;
    } else if (!page.items[section].empty()) {
      page.items[section].back().text += " " + text;
    }
  }
  for (auto& [_, text] : page.sections) text = squeezed(text);
  for (auto& [_, items] : page.items) {
    for (Item& item : items) item.text = squeezed(item.text);
  }
  return page;
}

// The names a tag gives: "F1 (Alt-H)" names two, "Ctrl-B, Ctrl-D" two,
// "-o, --output FILE" two (a value after a name is no name).
std::set<std::string> tag_names(const std::string& tag) {
  std::set<std::string> names;
  std::string name;
  // The added comma ends the last name.
  for (char c : tag + ",") {
    if (c == ',' || c == '(' || c == ')') {
      name = squeezed(name);
      // An option is cut at its first space to lose its value, while a key's name keeps its
      // spaces.
      if (!name.empty() && (name[0] == '-' || name[0] == '/')) name = name.substr(0, name.find(' '));
      // Between the closing bracket of "F1 (Alt-H)" and the added comma there is nothing, and that
      // is not a name.
      if (!name.empty()) names.insert(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// Compares whole names, so F1 is not found in an item for F10. The pointer is into the caller's
// vector and holds only while that is unchanged; nullptr means no item has the name.
const Item* item_naming(const std::vector<Item>& items, const std::string& name) {
  for (const Item& item : items) {
    if (tag_names(item.tag).count(name)) return &item;
  }
  return nullptr;
}

std::string tags_of(const std::vector<Item>& items) {
  std::string all;
  for (const Item& item : items) all += "\n  " + item.tag;
  return all;
}

TEST(ManualPages, EditorsKeysEachHaveAnItemThatSaysWhatTheKeyDoes) {
  Page page = read_page("vellumix.1");
  // Indexing a map with a missing section makes an empty list, so the check below fails with its
  // message instead of an exception.
  const std::vector<Item>& keys = page.items["KEYS"];
  ASSERT_GT(keys.size(), 5u) << "vellumix.1 has no KEYS section of tagged paragraphs";
  int count = 0;
  const KeyCommand* rows = key_commands(count);
  // A nearly empty table would let the loop pass without checking much.
  ASSERT_GT(count, 20);
  for (int i = 0; i < count; ++i) {
    const Item* item = item_naming(keys, rows[i].key_name);
    if (!item) {
      ADD_FAILURE() << rows[i].key_name << " has no item in vellumix.1's KEYS; its tags:" << tags_of(keys);
      // Goes on to the next row, so that one run reports each missing key.
      continue;
    }
    // The description has to appear as one unbroken phrase in the tag or text, with case ignored.
    // Changing it in the key table therefore means changing the page.
    EXPECT_NE(lower(item->tag + " " + item->text).find(lower(rows[i].description)), std::string::npos)
        << rows[i].key_name << ": \"" << rows[i].description << "\" is not in its item: " << item->text;
  }
}

// The keys in the first column of README's table under "## The window".
std::vector<std::string> window_keys() {
  std::istringstream in(text_of(kSource + "/README.md"));
  std::vector<std::string> keys;
  bool in_section = false;
  for (std::string line; std::getline(in, line);) {
    // Any line beginning with "#" decides anew, so the next heading, of whatever level, ends the
    // section.
    if (line.rfind("#", 0) == 0) in_section = line == "## The window";
    // Drops the table's header row. A ruling row such as "|---|" is dropped too, as it has no
    // space after the bar.
    if (!in_section || line.rfind("| ", 0) != 0 || line.rfind("| key |", 0) == 0) continue;
    // In "| F11 | full screen |" the next " | " is at 5, so 5 - 2 = 3 characters from position 2
    // give "F11".
    keys.push_back(line.substr(2, line.find(" | ", 2) - 2));
  }
  return keys;
}

TEST(ManualPages, EditorsKeysAreAllKnownAndTheWindowsKeysAreThereToo) {
  Page page = read_page("vellumix.1");
  // Names a tag may use without a row in the key table or in README.
  std::set<std::string> known = {"Typing", "arrows", "Home", "End", "PgUp", "PgDn", "Backspace"};
  int count = 0;
  const KeyCommand* rows = key_commands(count);
  for (int i = 0; i < count; ++i) known.insert(rows[i].key_name);
  std::vector<std::string> window = window_keys();
  ASSERT_GE(window.size(), 3u) << "README's window key table not found";
  for (const std::string& key : window) {
    known.insert(key);
    EXPECT_TRUE(item_naming(page.items["KEYS"], key)) << key << " (the window's) is not in vellumix.1's KEYS";
  }
  // The check in the other direction: a tag naming a key that no table has fails here. Items with
  // an empty tag give no names and are passed over.
  for (const Item& item : page.items["KEYS"]) {
    for (const std::string& key : tag_names(item.tag)) EXPECT_TRUE(known.count(key)) << key << " has no command";
  }
}

// The options the editor's command line reads: the literals its parsers
// compare arguments with.
std::set<std::string> editor_options() {
  std::set<std::string> found;
  // Matches a quoted option that ends at the quote or at an equals sign, so "--scale" and
  // "--scale=" both yield --scale. The inner group leaves the quote out.
  const std::regex literal(R"re("(--[a-z][a-z0-9-]*|-[a-z]|/\?)[="])re");
  for (const char* file : {"/app/main.cpp", "/app/start_up.cpp"}) {
    std::istringstream in(text_of(kSource + file));
    for (std::string line; std::getline(in, line);) {
      // Cuts the comment off, so an option only mentioned there is not taken for one the parser
      // reads.
      line = line.substr(0, line.find("//"));
      for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) found.insert((*m)[1]);
    }
  }
  return found;
}

TEST(ManualPages, EditorsOptionsAreEachInItsSynopsisAndOptions) {
  Page page = read_page("vellumix.1");
  std::set<std::string> options = editor_options();
  // Options known to be read. If the parsers come to compare their arguments in another form, the
  // scan would find too little, and this fails instead of the loop below passing quietly.
  for (const char* known : {"--window", "--scale", "--help", "-h", "/?", "--version"})
    EXPECT_TRUE(options.count(known)) << known << " not found in the parsers: the scan is broken";
  for (const std::string& option : options) {
    EXPECT_TRUE(item_naming(page.items["OPTIONS"], option)) << option << " is not in vellumix.1's OPTIONS";
    EXPECT_NE(page.sections["SYNOPSIS"].find(option), std::string::npos) << option << " not in the SYNOPSIS";
  }
}

TEST(ManualPages, EditorsGlyphSetsFileIsInItsFiles) {
  // A made-up folder, so that the part of the path which comes from the variable can be recognised
  // and cut off.
  setenv("XDG_CONFIG_HOME", "/CONFIG", 1);
  std::string path = glyph_sets_path();
  ASSERT_EQ(path.rfind("/CONFIG/", 0), 0u) << path;
  // Has to be unset before the second call, so that the path is built from HOME this time.
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/HOME", 1);
  std::string home_path = glyph_sets_path();
  ASSERT_EQ(home_path.rfind("/HOME/", 0), 0u) << home_path;
  Page page = read_page("vellumix.1");
  const std::vector<Item>& files = page.items["FILES"];
  std::string all;
  for (const Item& item : files) all += item.tag + " " + item.text + "\n";
  // "/CONFIG" is 7 characters long and "/HOME" 5. Cutting them off leaves the rest of each path
  // with its leading slash, to be put behind the form the page uses.
  EXPECT_NE(all.find("$XDG_CONFIG_HOME" + path.substr(7)), std::string::npos) << all;
  EXPECT_NE(all.find("~" + home_path.substr(5)), std::string::npos) << all;
}

TEST(ManualPages, EndoomsCommandsAreEachInItsSynopsisAndDescription) {
  Page page = read_page("endoom.1");
  std::vector<endoom::CommandUsage> commands = endoom::command_usages();
  // Keeps the loop from passing on a short or empty table.
  ASSERT_GE(commands.size(), 9u);
  // A command with no operands ends its line.
  const std::string synopsis = page.sections["SYNOPSIS"] + "\n";
  for (const endoom::CommandUsage& command : commands) {
    const std::string named = std::string("endoom ") + command.name;
    // The name must be followed by a space or the end, so one that is only the start of a longer
    // name does not count.
    EXPECT_TRUE(synopsis.find(named + " ") != std::string::npos || synopsis.find(named + "\n") != std::string::npos)
        << command.name << " is not in endoom.1's SYNOPSIS";
    EXPECT_TRUE(item_naming(page.items["DESCRIPTION"], command.name))
        << command.name << " has no item in endoom.1's DESCRIPTION; its tags:" << tags_of(page.items["DESCRIPTION"]);
  }
}

// A command's line of the SYNOPSIS: from "endoom NAME " to the next.
std::string synopsis_of(const std::string& synopsis, const std::string& command) {
  // A command missing here gives an empty string, in which no option is found, so the caller's
  // check fails.
  size_t from = synopsis.find("endoom " + command + " ");
  if (from == std::string::npos) return "";
  // Searching from one further on skips the match just found. For the last command there is no
  // next one, and substr stops at the end of the text.
  return synopsis.substr(from, synopsis.find("endoom ", from + 1) - from);
}

TEST(ManualPages, EndoomsOptionsAreEachInOptionsAndInTheSynopsisOfEachCommandTakingThem) {
  Page page = read_page("endoom.1");
  const std::vector<Item>& items = page.items["OPTIONS"];
  std::span<const endoom::Option> options = endoom::options();
  ASSERT_GE(options.size(), 10u);
  for (const endoom::Option& option : options) {
    for (const char* spelling : {option.name, option.alias}) {
      // The alias may be null, for an option with a single spelling.
      if (!spelling) continue;
      const Item* item = item_naming(items, spelling);
      if (!item) {
        ADD_FAILURE() << spelling << " is not in endoom.1's OPTIONS; its tags:" << tags_of(items);
        continue;
      }
      // A null value marks an option that takes none. For the others, the page's tag must show the
      // value by the same word as the table.
      if (option.value) {
        EXPECT_NE(item->tag.find(option.value), std::string::npos) << item->tag;
      }
    }
    for (const endoom::CommandUsage& command : endoom::command_usages()) {
      // Only commands that take the option need to show it in their own line of the synopsis.
      if (!endoom::belongs(option, command.name)) continue;
      std::string line = synopsis_of(page.sections["SYNOPSIS"], command.name);
      // For an option with a value, the space makes sure that something follows the name there.
      EXPECT_NE(line.find(std::string(option.name) + (option.value ? " " : "")), std::string::npos)
          << option.name << " is not in the SYNOPSIS of " << command.name << ": " << line;
    }
  }
  // These are asked for by name, whatever the option table holds.
  for (const char* always : {"-h", "--help", "--"}) EXPECT_TRUE(item_naming(items, always)) << always;
}

}  // namespace
