/*
 * Puts the help together as one string, from three fixed blocks of prose and two tables. Commands
 * come from command_usages() and options from options(), so a new row there shows up here with no
 * change to this code. The fixed blocks go out exactly as written, with line breaks placed by
 * hand. Table texts pass through indented() or item(), which keep their continuation lines under
 * the right column.
 */
#include "tools/endoom_usage.h"

#include <cstring>
#include <vector>

#include "tools/endoom_commands.h"
#include "tools/endoom_options.h"

namespace endoom {
namespace {

constexpr const char* kHead =
    "Usage: endoom COMMAND ARGUMENTS\n"
    "ENDOOM screens (80x25 text screens, 4000 bytes) in and out of DOOM WAD files.\n"
    "\n";

constexpr const char* kFiles =
    "\n"
    "FILE is a 4000-byte screen file, a WAD (the text-screen lump the game shows:\n"
    "the last lump of the first of ENDOOM, ENDBOOM, ENDTEXT, ENDSTRF it has) or\n"
    "FILE.wad:LUMP for another lump, when no file has that whole name; with png\n"
    "and gif, LUMP may also follow a WAD's name. LUMP is the last lump of that\n"
    "name, as the game finds it, or NAME#N the Nth of that name (from 1).\n"
    "\n";

constexpr const char* kTail =
    "\n"
    "Names are taken as given: no case is changed; messages show their control\n"
    "characters as \\xNN. An existing file is never written over without\n"
    "--force. insert writes a lump of the same size in place and otherwise\n"
    "rewrites the WAD safely, so a failure leaves it as it was; only the\n"
    "header, the directory and the lumps needed are read. Every write holds an\n"
    "advisory flock on the file it replaces or writes into until it is done;\n"
    "a file another program is writing is waited for a second, then refused.\n"
    "In ANSI art, cells holding bytes that viewers act on (7, 8, 9, 10, 13, 26,\n"
    "27) are written as the nearest other glyph, and byte 0 as the blank it\n"
    "shows as; export says how many. SOURCE_DATE_EPOCH, when set, fixes the\n"
    "SAUCE date.\n"
    "\n"
    "Exit status: 0 done; 1 anything about the files: one missing or unreadable,\n"
    "not a screen, not a WAD or a damaged one, without the lump asked for or\n"
    "any text-screen lump, a lump that must not be written over, art that can't\n"
    "be read (empty, truncated, no picture, a 512-character XBin), an output\n"
    "that exists (without --force), a file that cannot be written; 2 only the\n"
    "command line itself: an unknown command or option, a missing argument, a\n"
    "bad option value, a lump name that cannot be one. Nothing is written\n"
    "when a command fails.\n";

// Counted from 0, so 22 characters stand before each text. item() needs two of them as the gap
// after the name.
constexpr size_t kTextColumn = 22;  // where the options' texts start

// Each line of `text` after `indent`.
std::string indented(const std::string& indent, const char* text) {
  // A line break at the very end of `text` would add a last line of bare indent, so `text` should
  // end without one; the closing break is added below.
  std::string out = indent;
  for (const char* at = text; *at; ++at) {
    out += *at;
    if (*at == '\n') out += indent;
  }
  return out + "\n";
}

// "  NAME  text", the text on a line of its own when the name leaves no room.
std::string item(const std::string& name, const std::string& text) {
  std::string left = "  " + name;
  // The longest name that fits has 18 characters: 2 of margin and 2 of gap make 22. "-h, --help"
  // gives a `left` of 12 and gets 10 spaces; a name of 19 sends the text to the next line.
  left += left.size() + 2 <= kTextColumn ? std::string(kTextColumn - left.size(), ' ')
                                         : "\n" + std::string(kTextColumn, ' ');
  // `left` already reaches the text column, so the indent of the first line is cut off again;
  // later lines keep theirs.
  return left + indented(std::string(kTextColumn, ' '), text.c_str()).substr(kTextColumn);
}

// "with png and gif, ": the commands the option belongs to.
std::string with_commands(const Option& option) {
  // The order is that of the command table, whatever order the option lists them in.
  std::vector<std::string> names;
  for (const CommandUsage& command : command_usages()) {
    if (belongs(option, command.name)) names.push_back(command.name);
  }
  std::string text = "with ";
  for (size_t i = 0; i < names.size(); ++i) {
    // Only the last name is joined by "and": two give "png and gif", and three would read "a, b
    // and c".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text + ", ";
}

std::string option_item(const Option& option) {
  // The short spelling first: "-o, --output FILE".
  bool alias_first = option.alias && std::strncmp(option.alias, "--", 2) != 0;
  std::string name = option.alias ? (alias_first ? std::string(option.alias) + ", " + option.name
                                                 : std::string(option.name) + ", " + option.alias)
                                  : option.name;
  if (option.value) name += std::string(" ") + option.value;
  // One branch being a std::string makes the other one too, so + joins text here. `help` must not
  // be null, which usage_text() checks before calling.
  return item(name, (option.help_names_commands ? with_commands(option) : "") + option.help);
}

}  // namespace

std::string usage_text() {
  std::string text = kHead;
  for (const CommandUsage& command : command_usages()) {
    text += indented("  ", command.synopsis) + indented("      ", command.description);
  }
  text += kFiles;
  for (const Option& option : options()) {
    if (option.help) text += option_item(option);
  }
  // These two rows are spelled out here but still go through item(), so their texts line up with
  // those of the table.
  text += item("-h, --help", "this text");
  text += item("--", "what follows are names, even when they start with -");
  return text + kTail;
}

}  // namespace endoom
