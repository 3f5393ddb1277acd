/*
 * Prints the usage, help and version texts to the machine's standard output. The usage and help
 * texts share a description and a closing, and the help adds the window, the status row and a key
 * list. That list is built from the key command table at each call, so a row marked there as
 * beyond the online help appears without a change here.
 */
#include <cctype>
#include <cstdio>
#include <string>

#include "app/start_up.h"
#include "modes/commands.h"
#include "pc/machine.h"
#include "ui/credits.h"

namespace {

constexpr const char* kDescription =
    "\n"
    "Description: VELLUMIX is a utility that\n"
    "        edits ENDOOM data in a DOOM PWAD file.\n"
    "        For more details, see the online\n"
    "        help (press F1 once the program is running).\n"
    "\n"
    "Syntax: VELLUMIX [/?] [filename]\n"
    "\n"
    "        Specifying a filename will\n"
    "        load and display that file.\n";

constexpr const char* kExtractFirst = "        (You need to extract it from a WAD first.)\n";
constexpr const char* kWadsOpen = "        (A WAD file opens at its ENDOOM screen.)\n";

constexpr const char* kWindow =
    "        VELLUMIX --window [--scale N] [--look L]\n"
    "        [--aspect square|dos] [filename]\n"
    "        shows the screen in a window as VGA\n"
    "        text mode draws it, N times its size\n"
    "        (the largest that fits by default), or\n"
    "        as a port shows it: L is dos, chocolate,\n"
    "        gzdoom or helion; dos aspect: as a 4:3\n"
    "        display shows it. F10: the next look,\n"
    "        F11: full screen, F12: the status strip,\n"
    "        Shift-Insert: paste.\n";

constexpr const char* kStatusRow =
    "        The status row (row 26 of a terminal that\n"
    "        has one, the window's strip) shows the mode,\n"
    "        colours, brush, glyph set, place and name;\n"
    "        click a swatch (right: the background),\n"
    "        the blink mark, a glyph or the brush.\n"
    "        Glyph sets of your own, ten glyphs a line:\n"
    "        $XDG_CONFIG_HOME/vellumix/glyph-sets\n";

// The key column, then the description in lines of at most this width.
constexpr size_t kKeyColumn = 21;
constexpr size_t kWidth = 52;

std::string upper(const char* text) {
  std::string s(text);
  // The cast to unsigned char matters: toupper is undefined for a negative char other than EOF.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The rows the online help does not list, those of one description joined:
// "F4 or ALT-G".
std::string keys_beyond_online_help() {
  int count = 0;
  const KeyCommand* rows = key_commands(count);
  std::string out;
  for (int i = 0; i < count; ++i) {
    const KeyCommand& row = rows[i];
    if (!row.beyond_online_help) continue;
    // An earlier row with the same description has already taken this row's key into its own
    // entry, so each description is printed once, at its first row.
    bool listed = false;
    for (int j = 0; j < i; ++j) {
      if (rows[j].beyond_online_help && std::string(rows[j].description) == row.description) listed = true;
    }
    if (listed) continue;
    std::string keys = upper(row.key_name), last;
    // Counts this row too, so 2 means one more key was found. The matches need not be adjacent,
    // and last ends as the final one in table order, which makes that order decide how a run
    // reads.
    int alike = 1;
    for (int j = i + 1; j < count; ++j) {
      if (rows[j].beyond_online_help && std::string(rows[j].description) == row.description) {
        last = upper(rows[j].key_name);
        ++alike;
      }
    }
    // Two keys by name, a run of them by its ends.
    if (alike == 2) keys += " or " + last;
    if (alike > 2) keys += " ... " + last;
    std::string line = "        " + keys;
    // With the indent of 8, keys of up to 11 characters share the line with their description: "F4
    // or ALT-G" makes 19, padded to 21. With 12 characters only one space would be left, so they
    // go above.
    if (line.size() < kKeyColumn - 1) {
      line.append(kKeyColumn - line.size(), ' ');
    } else {
      // Keys too long for their column stand on a line of their own.
      out += line + "\n";
      line = std::string(kKeyColumn, ' ');
    }
    std::string word;
    // A word is only placed when a space follows it; the added space brings out the last one.
    std::string text = std::string(row.description) + " ";
    bool first = true;
    for (char c : text) {
      if (c != ' ') {
        word += c;
        continue;
      }
      // At 45 characters a word of 6 still fits (45 + 1 + 6 = 52) and one of 7 wraps. The first
      // word of a line is never wrapped, so one longer than 31 characters runs past the width
      // instead of leaving an empty line.
      if (!first && line.size() + 1 + word.size() > kWidth) {
        out += line + "\n";
        line = std::string(kKeyColumn, ' ');
        first = true;
      }
      line += (first ? "" : " ") + word;
      first = false;
      word.clear();
    }
    out += line + "\n";
  }
  return out;
}

void print_closing(std::FILE* out) { std::fprintf(out, "\nVELLUMIX v%s.%s %s\n%s\n", kVersionMajor, kVersionMinor, kCredit, kContact); }

}  // namespace

void print_usage() {
  std::FILE* out = pc::standard_output();
  std::fputs(kDescription, out);
  std::fputs(kExtractFirst, out);
  print_closing(out);
}

void print_help() {
  std::FILE* out = pc::standard_output();
  std::fputs(kDescription, out);
  // Stands where the usage text has kExtractFirst, which tells the reader the opposite about WAD
  // files.
  std::fputs(kWadsOpen, out);
  std::fputs("\n", out);
  std::fputs(kWindow, out);
  std::fputs("\n", out);
  std::fputs(kStatusRow, out);
  std::fputs("\nKeys beyond the online help:\n", out);
  std::fputs(keys_beyond_online_help().c_str(), out);
  print_closing(out);
}

void print_version() { std::fputs(VELLUMIX_VERSION_TEXT "\n", pc::standard_output()); }
