/*
 * Holds the command-line options as one table and answers questions about it: which row an
 * argument names, which commands take or need it, and what is wrong with a filled-in Command. Each
 * row points at the Command members that hold its flag and its value, so the checks run over the
 * rows without naming single options. find_option works on one argument before its value is
 * stored; option_problem works on the Command once its members are set. Rows that share a family
 * are refused together in one message.
 */
#include "tools/endoom_options.h"

#include <cstring>
#include <vector>

namespace endoom {
namespace {

// Completes the sentence refusal builds: "show writes no output file, so takes no -o or --force".
constexpr const char* kWritesNoFile = "writes no output file";

// Row order shows: options are refused in this order within a message, and option_problem reports
// the first row that fails. Designated initializers must follow the order in which Option declares
// its fields. A row without .text is a plain flag and can't take "=VALUE". A row with
// .names_a_file must have .text, and one with .required_by must have .value, because
// option_problem uses them without a null check. The strings in .commands and .required_by are
// command names separated by spaces, and .why_not_beside must spell another row's .name, not its
// alias.
constexpr Option kOptions[] = {
    {.name = "-o",
     .alias = "--output",
     .value = "FILE",
     .commands = "extract pack export png gif import convert text",
     .required_by = "pack export png gif import convert",
     .once = true,
     .names_a_file = true,
     .family = "output",
     .why_not = kWritesNoFile,
     .help = "the file to write",
     .given = &Command::has_output,
     .text = &Command::output},
    {.name = "--force",
     .alias = "-f",
     .commands = "extract insert pack export png gif import convert text",
     .family = "output",
     .why_not = kWritesNoFile,
     .help = "write over an existing output file; with insert,\nreplace a lump that is not a text screen",
     .given = &Command::force},
    {.name = "--print",
     .commands = "show",
     .family = "print",
     .help = "print the screen even on a terminal",
     .help_names_commands = true,
     .given = &Command::print},
    {.name = "--json",
     .commands = "check",
     .family = "json",
     .help = "one JSON object a file, a line each",
     .help_names_commands = true,
     .given = &Command::json},
    {.name = "--title",
     .value = "T",
     .commands = "export",
     .family = "sauce",
     .given = &Command::has_title,
     .text = &Command::title},
    {.name = "--author",
     .value = "A",
     .commands = "export",
     .family = "sauce",
     .given = &Command::has_author,
     .text = &Command::author},
    {.name = "--group",
     .value = "G",
     .commands = "export",
     .family = "sauce",
     .given = &Command::has_group,
     .text = &Command::group},
    {.name = "--scale",
     .value = "N",
     .commands = "png gif",
     .once = true,
     .family = "picture",
     .why_not = "draws no picture",
     .help = "each pixel as N x N (1 to 8; 1)",
     .help_names_commands = true,
     .given = &Command::has_scale,
     .text = &Command::scale},
    {.name = "--cell-width",
     .value = "8|9",
     .commands = "png gif convert",
     .once = true,
     .family = "picture",
     .why_not = "draws no picture",
     .help = "the width of a character\ncell (9)",
     .help_names_commands = true,
     .given = &Command::has_cell_width,
     .text = &Command::cell_width},
    {.name = "--look",
     .value = "dos|chocolate|gzdoom|helion",
     .commands = "png gif",
     .once = true,
     .family = "picture",
     .why_not = "draws no picture",
     .help = "the screen as that game shows it when it quits (dos)",
     .help_names_commands = true,
     .given = &Command::has_look,
     .text = &Command::look},
    {.name = "--aspect",
     .value = "square|dos",
     .commands = "png gif convert",
     .once = true,
     .family = "picture",
     .why_not = "draws no picture",
     .help = "square pixels, or as a 4:3 display shows it (square)",
     .help_names_commands = true,
     .given = &Command::has_aspect,
     .text = &Command::aspect},
    {.name = "--blink",
     .value = "visible|hidden",
     .commands = "png",
     .once = true,
     .family = "blink",
     .why_not = "shows both blink phases",
     .why_not_beside = "--scale",
     .help = "the blink phase to draw (visible)",
     .help_names_commands = true,
     .given = &Command::has_blink,
     .text = &Command::blink},
    {.name = "--row",
     .value = "N",
     .commands = "import",
     .family = "import",
     .help = "the picture's row that becomes the first",
     .help_names_commands = true,
     .given = &Command::has_row,
     .text = &Command::row},
    {.name = "--bright-backgrounds",
     .value = "dark|blink",
     .commands = "import",
     .family = "import",
     .help = "what a bright background becomes",
     .help_names_commands = true,
     .given = &Command::has_bright,
     .text = &Command::bright},
    {.name = "--fit",
     .value = "contain|cover|stretch",
     .commands = "convert",
     .once = true,
     .family = "convert",
     .help = "the whole picture with black bars, the\nscreen filled and cropped, or stretched (contain)",
     .help_names_commands = true,
     .given = &Command::has_fit,
     .text = &Command::fit},
    {.name = "--glyphs",
     .value = "all|blocks|shades|half|ascii",
     .commands = "convert",
     .once = true,
     .family = "convert",
     .help = "the glyphs it may use (all)",
     .help_names_commands = true,
     .given = &Command::has_glyphs,
     .text = &Command::glyphs},
    {.name = "--dither",
     .value = "none|diffuse",
     .commands = "convert",
     .once = true,
     .family = "convert",
     .help = "each cell's error carried on to the next\ncells, or not (none)",
     .help_names_commands = true,
     .given = &Command::has_dither,
     .text = &Command::dither},
    {.name = "--region",
     .value = "COL,ROW,W,H",
     .commands = "convert",
     .once = true,
     .family = "convert",
     .help = "the rectangle of cells the picture goes\ninto, from 1 (the whole screen)",
     .help_names_commands = true,
     .given = &Command::has_region,
     .text = &Command::region},
    {.name = "--onto",
     .value = "SCREEN.bin",
     .commands = "text convert",
     .once = true,
     .names_a_file = true,
     .family = "onto",
     .help = "with text the screen the letters are written into (and the\noutput without -o); with convert the screen the cells outside\n--region come from (blank)",
     .help_names_commands = true,
     .given = &Command::has_onto,
     .text = &Command::onto},
    {.name = "--at",
     .value = "COL,ROW",
     .commands = "text",
     .once = true,
     .family = "letters",
     .help = "the cell of the letters' top left corner (1,1)",
     .help_names_commands = true,
     .given = &Command::has_at,
     .text = &Command::at},
    {.name = "--font",
     .value = "NAME|FILE",
     .commands = "text",
     .once = true,
     .names_a_file = true,
     .family = "letters",
     .help = "a font endoom fonts lists, or a font file (standard)",
     .help_names_commands = true,
     .given = &Command::has_font,
     .text = &Command::font},
    {.name = "--layout",
     .value = "font|full|fitted",
     .commands = "text",
     .once = true,
     .family = "letters",
     .help = "the font's own smushing and kerning, each glyph whole,\nor glyphs moved together until they touch (font)",
     .help_names_commands = true,
     .given = &Command::has_layout,
     .text = &Command::layout},
    {.name = "--colour",
     .value = "FG,BG",
     .commands = "text",
     .once = true,
     .family = "letters",
     .help = "the letters' colours: 0-15 and 0-7 (7,0)",
     .help_names_commands = true,
     .given = &Command::has_colour,
     .text = &Command::colour},
};

// Whether `word` is one of the space-separated words of `words`.
bool among(const char* words, const std::string& word) {
  // A null list holds no words, which is how a row that no command requires answers false.
  if (!words || word.empty()) return false;
  for (const char* at = words; *at;) {
    size_t n = std::strcspn(at, " ");
    // Lengths are compared first, so a part of a word does not match: "gi" against "png gif" meets
    // lengths 3 and 3, not 2, and fails.
    if (n == word.size() && word.compare(0, n, at, n) == 0) return true;
    at += n;
    while (*at == ' ') ++at;
  }
  return false;
}

// Looks at .name only, which is enough for .why_not_beside; an argument from the user goes through
// find_option, which knows the aliases too.
const Option* option_named(const char* name) {
  for (const Option& o : kOptions) {
    if (std::strcmp(o.name, name) == 0) return &o;
  }
  return nullptr;
}

// "a", "a or b", "a, b or c".
std::string either(const std::vector<const char*>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name gets " or " and those between get a comma, so a single name stands alone.
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// An option of no family is a family of its own.
bool same_family(const Option& a, const Option& b) {
  // Compares addresses, so both must be references to rows of kOptions; a copy of a row would not
  // count as the same option.
  if (a.family == nullptr || b.family == nullptr) return &a == &b;
  return std::strcmp(a.family, b.family) == 0;
}

// Names all the options of the family that the command does not take, not just the one given, so
// the user need not find them out one by one. With convert, --scale gives "convert draws no
// picture, so takes no --scale or --look": --cell-width and --aspect share the family but belong
// to convert, and are left out. Called for an option the command does take, it could end with no
// names at all.
std::string refusal(const Option& option, const std::string& command) {
  std::vector<const char*> refused;
  for (const Option& o : kOptions) {
    if (same_family(o, option) && !belongs(o, command)) refused.push_back(o.name);
  }
  const Option* beside = option.why_not_beside ? option_named(option.why_not_beside) : nullptr;
  // The reason is dropped where it would not fit the command. --blink gives its reason only beside
  // --scale: gif takes --scale, so it "shows both blink phases, so takes no --blink", while list
  // does not and gets the bare "list takes no --blink".
  bool lacks = option.why_not && (!option.why_not_beside || (beside && belongs(*beside, command)));
  return command + (lacks ? std::string(" ") + option.why_not + ", so" : "") + " takes no " + either(refused);
}

}  // namespace

std::span<const Option> options() { return kOptions; }

// Returns null when no row has that spelling. On an exact match value stays null, so for a row
// with .text the caller still has to get the value elsewhere; "--scale=" instead gives an empty
// string, which is not null.
const Option* find_option(const char* argument, const char*& value) {
  value = nullptr;
  for (const Option& o : kOptions) {
    for (const char* spelling : {o.name, o.alias}) {
      if (!spelling) continue;
      if (std::strcmp(argument, spelling) == 0) return &o;
      // Only the long spelling of an option with a value takes "=VALUE".
      size_t n = std::strlen(spelling);
      // "--output=a.png" finds the -o row through its alias with the value "a.png", while
      // "-o=a.png" finds nothing. Once n characters match, argument[n] is at worst the terminator,
      // and requiring '=' there keeps "--rowx=3" from passing as --row.
      if (o.text && std::strncmp(spelling, "--", 2) == 0 && std::strncmp(argument, spelling, n) == 0 &&
          argument[n] == '=') {
        value = argument + n + 1;
        return &o;
      }
    }
  }
  return nullptr;
}

bool belongs(const Option& option, const std::string& command) { return among(option.commands, command); }
bool required(const Option& option, const std::string& command) { return among(option.required_by, command); }

// Returns the first problem in table order, or an empty string when there is none. It judges only
// whether options are present and file names are filled in; the values themselves, such as the
// number for --scale, are not looked at.
std::string option_problem(const Command& c, const std::string& usage) {
  for (const Option& o : kOptions) {
    bool given = c.*o.given;
    // Comes before the other checks, so an option the command doesn't take is refused as such,
    // even when its value is empty too.
    if (given && !belongs(o, c.name)) return refusal(o, c.name) + usage;
    // For png without -o this reads "png: missing -o FILE", followed by the usage text.
    if (!given && required(o, c.name)) return c.name + ": missing " + o.name + " " + o.value + usage;
    // Catches an empty value such as "--font=", which counts as given but names nothing; this
    // message goes without the usage text.
    if (given && o.names_a_file && (c.*o.text).empty()) return c.name + ": " + o.name + " needs a file name";
  }
  return "";
}

}  // namespace endoom
