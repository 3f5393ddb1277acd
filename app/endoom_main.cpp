// endoom: ENDOOM screens in WAD files from the shell, beside the editor.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "pc/machine.h"
#include "screen/escaped_text.h"
#include "terminal/terminal_host.h"
#include "tools/endoom_commands.h"
#include "tools/endoom_files.h"

namespace {

using endoom::fail;
using endoom::kBadCommandLine;

void print_usage(std::FILE* to) {
  std::fputs(
      "Usage: endoom COMMAND ARGUMENTS\n"
      "ENDOOM screens (80x25 text screens, 4000 bytes) in and out of DOOM WAD files.\n"
      "\n"
      "  endoom list FILE.wad\n"
      "      every lump with its size; the text-screen lumps (ENDOOM, ENDBOOM,\n"
      "      ENDTEXT, ENDSTRF) are marked, of several of one name the last as\n"
      "      shown (the game finds it), the others as hidden by a later lump\n"
      "  endoom extract FILE.wad [LUMP] [-o OUT] [--force]\n"
      "      writes the 4000-byte screen LUMP (default: the one the game shows)\n"
      "      to OUT (default: the lump's name in lower case with .bin)\n"
      "  endoom insert FILE.wad SCREEN [LUMP] [--force]\n"
      "      puts the 4000-byte file SCREEN into the WAD as LUMP (default: the\n"
      "      text-screen lump the game shows, or a new ENDOOM); every other lump\n"
      "      stays as it was.\n"
      "      Only a text-screen lump, a lump of 4000 bytes or a new lump is written;\n"
      "      --force replaces any other lump (a palette, a map marker) too\n"
      "  endoom pack SCREEN -o NEW.wad [LUMP] [--force]\n"
      "      a new PWAD holding just SCREEN as LUMP (default ENDOOM)\n"
      "  endoom show FILE [--print]\n"
      "      the screen as the game shows it when it quits. On a terminal of at\n"
      "      least 80x25, full-screen until a key is pressed; otherwise, or with\n"
      "      --print, printed as 25 lines of 80 columns in UTF-8 with SGR colours\n"
      "      as TERM and COLORTERM allow (the glyphs alone when TERM is dumb or unset)\n"
      "  endoom export FILE -o OUT.ans|OUT.xb [--force] [--title T] [--author A] [--group G]\n"
      "      writes the screen as ANSI art: CP437 bytes, ANSI.SYS colours, a SAUCE\n"
      "      record (80x25, IBM VGA); title, author and group are printable ASCII\n"
      "  endoom png FILE [LUMP] -o OUT.png [--scale N] [--cell-width 8|9]\n"
      "             [--blink visible|hidden] [--force]\n"
      "      the screen as VGA text mode draws it (720x400 at scale 1, 640x400 with\n"
      "      8-pixel cells), blinking characters shown (visible, the default) or as\n"
      "      the blink's other phase shows them (hidden)\n"
      "  endoom gif FILE [LUMP] -o OUT.gif [--scale N] [--cell-width 8|9] [--force]\n"
      "      the same picture with its blink as it runs: both phases, 0.23 s each,\n"
      "      looping for ever (one frame when no character blinks)\n"
      "      record (80x25, IBM VGA); or, when OUT ends in .xb, as XBin: 80x25,\n"
      "      uncompressed, bit 7 blinking, no font or palette, a SAUCE record.\n"
      "      Title, author and group are printable ASCII\n"
      "  endoom import ART -o SCREEN.bin [--row N] [--bright-backgrounds dark|blink]\n"
      "               [--force]\n"
      "      ANSI art (.ans .asc .txt), XBin (.xb) or binary text (.bin with a SAUCE\n"
      "      record) as an exact 4000-byte screen: 25 rows from the picture's row N\n"
      "      (default 1), its first 80 columns, the blank in attribute 7 past its\n"
      "      edges. The content tells the format first (the XBIN mark, the SAUCE\n"
      "      DataType), the name's ending after that; a .bin without SAUCE is a\n"
      "      4000-byte screen. Where bit 7 of the picture's attributes means a bright\n"
      "      background (iCE colours), --bright-backgrounds dark (the default) makes\n"
      "      it its dark twin, blink keeps bit 7 so that the cell blinks on the PC.\n"
      "      What was left out or changed is said on standard error\n"
      "\n"
      "FILE is a 4000-byte screen file, a WAD (the text-screen lump the game shows:\n"
      "the last lump of the first of ENDOOM, ENDBOOM, ENDTEXT, ENDSTRF it has) or\n"
      "FILE.wad:LUMP for another lump, when no file has that whole name; with png\n"
      "and gif, LUMP may also follow a WAD's name. LUMP is the last lump of that\n"
      "name, as the game finds it, or NAME#N the Nth of that name (from 1).\n"
      "\n"
      "  -o, --output FILE   the file to write\n"
      "  -f, --force         write over an existing output file; with insert,\n"
      "                      replace a lump that is not a text screen\n"
      "  --print             with show, print the screen even on a terminal\n"
      "  --scale N           with png and gif, each pixel as N x N (1 to 8; 1)\n"
      "  --cell-width 8|9    with png and gif, the width of a character cell (9)\n"
      "  --blink visible|hidden\n"
      "                      with png, the blink phase to draw (visible)\n"
      "  --row N             with import, the picture's row that becomes the first\n"
      "  --bright-backgrounds dark|blink\n"
      "                      with import, what a bright background becomes\n"
      "  -h, --help          this text\n"
      "  --                  what follows are names, even when they start with -\n"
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
      "when a command fails.\n",
      to);
}

bool is_help(const char* a) { return std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0; }

// "--name VALUE" or "--name=VALUE"; false when the argument is not that option.
bool take_value(int argc, char** argv, int& i, const char* short_name, const char* long_name, std::string& value) {
  const char* a = argv[i];
  size_t n = std::strlen(long_name);
  if (std::strncmp(a, long_name, n) == 0 && a[n] == '=') {
    value = a + n + 1;
    return true;
  }
  if (std::strcmp(a, long_name) != 0 && !(short_name && std::strcmp(a, short_name) == 0)) return false;
  if (i + 1 >= argc) fail(kBadCommandLine, escaped(a) + " needs a value");
  value = argv[++i];
  return true;
}

bool take_picture_option(int argc, char** argv, int& i, const char* name, std::optional<std::string>& value) {
  std::string given;
  if (!take_value(argc, argv, i, nullptr, name, given)) return false;
  if (value) fail(kBadCommandLine, std::string("only one ") + name + " may be given");
  value = given;
  return true;
}

endoom::Command parse(int argc, char** argv) {
  endoom::Command c;
  bool names_only = false, have_command = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    std::string value;
    if (!names_only && a[0] == '-' && a[1] != '\0') {
      if (std::strcmp(a, "--") == 0) {
        names_only = true;
      } else if (take_value(argc, argv, i, "-o", "--output", value)) {
        if (c.has_output) fail(kBadCommandLine, "only one -o may be given");
        c.has_output = true;
        c.output = value;
      } else if (std::strcmp(a, "-f") == 0 || std::strcmp(a, "--force") == 0) {
        c.force = true;
      } else if (std::strcmp(a, "--print") == 0) {
        c.print = true;
      } else if (take_picture_option(argc, argv, i, "--scale", c.scale) ||
                 take_picture_option(argc, argv, i, "--cell-width", c.cell_width) ||
                 take_picture_option(argc, argv, i, "--blink", c.blink)) {
        // taken
      } else if (take_value(argc, argv, i, nullptr, "--row", c.row)) {
        c.has_row = true;
      } else if (take_value(argc, argv, i, nullptr, "--bright-backgrounds", c.bright)) {
        c.has_bright = true;
      } else if (take_value(argc, argv, i, nullptr, "--title", c.title) ||
                 take_value(argc, argv, i, nullptr, "--author", c.author) ||
                 take_value(argc, argv, i, nullptr, "--group", c.group)) {
        c.has_sauce_text = true;
      } else {
        fail(kBadCommandLine, "unknown option " + endoom::quoted(a) + " (endoom --help lists them)");
      }
    } else if (!have_command) {
      c.name = a;
      have_command = true;
    } else {
      c.operands.push_back(a);
    }
  }
  if (!have_command) fail(kBadCommandLine, "no command given (endoom --help lists them)");
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // The one place where endoom meets the real terminal: `show` draws
  // through the same host as the editor.
  pc::install_host(&term::terminal_host());
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (is_help(argv[i])) {
      print_usage(stdout);
      return std::fflush(stdout) == 0 ? 0 : endoom::kFileFailure;
    }
  }
  try {
    endoom::run_command(parse(argc, argv));
    if (std::fflush(stdout) != 0) fail(endoom::kFileFailure, "cannot write to standard output");
    return 0;
  } catch (const endoom::Failure& f) {
    std::fflush(stdout);
    std::fprintf(stderr, "endoom: %s\n", f.message.c_str());
    return f.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "endoom: %s\n", e.what());
    return endoom::kFileFailure;
  }
}
