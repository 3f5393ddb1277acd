/*
 * Holds the table of commands and runs the one that a parsed command line names. run_command
 * checks the name, the number of operands, the options and the SAUCE texts, and only then calls
 * the table's function, so those functions index their operands without testing for them. Most
 * follow one path: check the remaining words of the command line, read a screen or WAD, convert,
 * write, and say what was written. Problems leave through fail(), which does not return. The same
 * table supplies the usage text.
 */
#include "tools/endoom_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "art/art_import.h"
#include "screen/escaped_text.h"
#include "vga/palette.h"
#include "tools/ansi_output.h"
#include "tools/check_report.h"
#include "tools/big_text.h"
#include "tools/convert_command.h"
#include "tools/endoom_files.h"
#include "tools/endoom_options.h"
#include "tools/picture_files.h"
#include "tools/sauce.h"
#include "tools/screen_show.h"
#include "tools/xbin_output.h"
#include "wad/wad_directory.h"

namespace endoom {
namespace {

// One command as a row of the table. `least` and `most` bound the operands and are checked before
// `run` is called, so they must cover each operand that `run` reads without a test of its own.
struct CommandInfo {
  const char* name;
  const char* synopsis;     // as the usage text shows it, a line break where it wraps
  const char* description;  // the usage text's lines under the synopsis
  size_t least, most;       // operands
  void (*run)(const Command&);
};

std::string upper(std::string s) {
  // std::toupper takes an int that must be EOF or fit unsigned char; a negative char passed
  // directly would be undefined behaviour.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A LUMP operand: NAME, or NAME#N for the nth of that name (from 1).
std::string checked_lump_name(const std::string& name) {
  std::string bare;
  int nth = 0;
  // Only checks the form here: the split parts are dropped, and the name goes back whole in upper
  // case, so "endoom#2" becomes "ENDOOM#2" with its number still to be looked up.
  if (!wad::parse_lump_ref(name.c_str(), bare, nth)) {
    fail(kBadCommandLine,
         quoted(name) + " is not a lump name (1 to 8 of A-Z 0-9 [ ] - _ \\, then #N for the Nth of that name)");
  }
  return upper(name);
}

// The name of a lump to be made: no #N.
std::string new_lump_name(const std::string& name) {
  std::string checked = checked_lump_name(name);
  // The check above accepts and keeps a #N, so it has to be refused here, where no directory
  // exists in which it could pick a lump.
  if (checked.find('#') != std::string::npos) {
    fail(kBadCommandLine, quoted(name) + ": a new WAD holds one lump of a name, so #N has nothing to choose");
  }
  return checked;
}

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

// Prints a line for the file and then one for each lump, numbered from 1. Only text-screen lumps
// get a mark.
void list(const Command& c) {
  WadFile wad;
  open_wad(c.operands[0], wad);
  std::printf("%s: %s, %zu lump%s\n", escaped(wad.path).c_str(), wad.dir.kind, wad.dir.lumps.size(),
              wad.dir.lumps.size() == 1 ? "" : "s");
  for (size_t i = 0; i < wad.dir.lumps.size(); ++i) {
    const wad::Lump& lump = wad.dir.lumps[i];
    std::string mark;
    if (wad::is_screen_lump_name(lump.name)) {
      // Of several lumps of one name the game finds the last.
      std::vector<std::string> notes;
      if (lump.size != kScreenBytes) notes.push_back("not 4000 bytes");
      if (wad::count_lumps(wad.dir, lump.name) > 1) {
        // Said only when the name occurs more than once. find_lump gives the last of them, so that
        // lump is the shown one and the earlier ones are hidden.
        notes.push_back(wad::find_lump(wad.dir, lump.name) == static_cast<int>(i) ? "shown" : "hidden by a later lump");
      }
      mark = "  text screen";
      // Joins the remarks in one pair of brackets, as in "  text screen (not 4000 bytes, hidden by
      // a later lump)"; with no remarks there are no brackets.
      for (size_t n = 0; n < notes.size(); ++n) mark += (n == 0 ? " (" : ", ") + notes[n];
      if (!notes.empty()) mark += ")";
    }
    std::printf("%6zu  %-8s %10u%s\n", i + 1, wad::printable_lump_name(lump.name).c_str(), lump.size, mark.c_str());
  }
}

// Every file is checked; of those that fail, each but the last is said
// here, and the last ends the command as any failure does.
void check(const Command& c) {
  // Holds the latest failure. A new one pushes the held one out to standard error, and a later
  // success does not clear it, so one bad file among several still makes the command fail.
  std::optional<Failure> failed;
  for (const std::string& path : c.operands) {
    try {
      CheckReport report = check_file(path);
      std::string text = c.json ? report_json(report) : report_text(report);
      // A blank line before each text report but that of the first operand. Comparing addresses
      // keeps this right when one path is given twice. JSON gets none and stays one object a line.
      if (!c.json && &path != &c.operands.front()) text = "\n" + text;
      // Raised inside the try, so a failed write is held like a file that could not be read, and
      // the loop goes on to the next operand.
      if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        fail(kFileFailure, "cannot write to standard output");
      }
    } catch (const Failure& f) {
      if (failed) std::fprintf(stderr, "endoom: %s\n", failed->message.c_str());
      failed = f;
    }
  }
  // The held failure was not printed in the loop, so throwing it here is what gets it reported,
  // and just once.
  if (failed) throw *failed;
}

void extract(const Command& c) {
  // The lump name is the command line's: checked before any file is read.
  std::string lump = c.operands.size() > 1 ? checked_lump_name(c.operands[1]) : "";
  WadFile wad;
  open_wad(c.operands[0], wad);
  // With no LUMP operand the WAD's own text screen is chosen; otherwise the named lump, where a #N
  // picks among several of that name.
  int index = lump.empty() ? screen_lump_of(wad) : lump_of(wad, lump);
  std::vector<uint8_t> screen = screen_lump_bytes(wad, index);
  std::string name = wad::printable_lump_name(wad.dir.lumps[static_cast<size_t>(index)].name);
  // Made from the name in the directory, which has no #N: ENDOOM#1 and ENDOOM#2 both default to
  // endoom.bin.
  std::string out = c.has_output ? c.output : lower(name) + ".bin";
  write_output(out, screen, c.force);
  say("wrote " + lump_label(wad, index) + " of " + escaped(wad.path) + " to " + escaped(out));
}

// Replaces a lump or adds one. The destination is worked out and checked first, and put_screen
// comes last, so a refusal leaves the WAD as it was.
void insert(const Command& c) {
  std::string name = c.operands.size() > 2 ? checked_lump_name(c.operands[2]) : "";
  WadFile wad;
  open_wad_for_writing(c.operands[0], wad);
  std::vector<uint8_t> screen = read_screen_file(c.operands[1]);
  // As the editor saves into a WAD: LUMP#N names a lump that is there;
  // LUMP, or with no LUMP a new ENDOOM, may be added.
  std::string ref = name;
  int index = wad::screen_destination(wad.dir, ref, name);
  // A reference to a lump that is not there goes to lump_of, the same lookup that extract uses for
  // its operand. From here on, an index of 0 or more means replace and a negative one means add.
  if (index == wad::kNoSuchLump) index = lump_of(wad, ref);
  if (index >= 0) {
    const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
    // The label takes the place of the operand, so the messages name the very lump that was
    // chosen, even when no LUMP was given.
    name = lump_label(wad, index);
    // A palette or a map marker would be lost under the screen.
    if (!wad::may_take_screen(lump) && !c.force) {
      fail(kFileFailure, quoted(wad.path) + ": lump " + name + " is " + std::to_string(lump.size) +
                             " bytes and not a text screen; --force replaces it anyway");
    }
  }
  put_screen(wad, index, name, screen);
  say((index >= 0 ? "replaced " + name + " in " : "added " + name + " to ") + escaped(wad.path));
}

void pack(const Command& c) {
  // The name is checked before the screen is read, and without an operand the lump is called
  // ENDOOM.
  std::string name = c.operands.size() > 1 ? new_lump_name(c.operands[1]) : "ENDOOM";
  std::vector<uint8_t> screen = read_screen_file(c.operands[0]);
  write_output(c.output, wad::single_lump_pwad(name.c_str(), screen.data(), screen.size()), c.force);
  say("wrote " + escaped(c.output) + " holding " + name);
}

// Two ways to show a screen: full-screen until a key is pressed, or printed once. Full-screen
// needs both a terminal that can take it and no --print.
void show(const Command& c) {
  std::vector<uint8_t> screen = read_screen_source(c.operands[0]);
  if (!c.print && can_show_full_screen()) {
    show_until_key(screen.data());
    return;
  }
  // Without TERM, or with a dumb one, no colour can be asked for.
  const char* term_name = std::getenv("TERM");
  // The order of the tests matters: getenv gives null for an unset variable, and strcmp must not
  // see that. An empty TERM counts as unset.
  bool colours = term_name && *term_name && std::strcmp(term_name, "dumb") != 0;
  std::string text = colours
                         ? terminal_text(screen.data(), vga::choose_colour_depth(term_name, std::getenv("COLORTERM")))
                         : glyph_text(screen.data());
  // Output to a file or pipe is buffered, so a full disk may show up only when the buffer is
  // flushed. Without the fflush test the command could end as if all had been written.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    fail(kFileFailure, "cannot write to standard output");
  }
}

// A line on standard error about what a command changed or left out.
void note(const std::string& path, const std::string& line) {
  std::fprintf(stderr, "endoom: %s: %s\n", escaped(path).c_str(), line.c_str());
}

// Writes the art, then the end mark, then the SAUCE record. Both formats share the tail and differ
// only in how the art bytes are made and in the record's kind.
void export_art(const Command& c) {
  std::vector<uint8_t> screen = read_screen_source(c.operands[0]);
  // The ending decides: .xb is XBin, anything else ANSI.
  bool xbin = art::has_ending(c.output, ".xb");
  std::vector<uint8_t> bytes;
  int changed = 0;
  if (xbin) {
    bytes = xbin_art(screen.data());
  } else {
    std::string text = ansi_art(screen.data());
    bytes.assign(text.begin(), text.end());
    // Characters are the even bytes, attributes the odd ones, hence the step of 2. Each comparison
    // adds 0 or 1, so this counts the cells whose byte is replaced. For XBin the count stays 0 and
    // no note follows.
    for (size_t i = 0; i < screen.size(); i += 2) changed += ansi_art_byte(screen[i]) != screen[i];
  }
  // Made before the end mark and the record are appended, so bytes.size() is the length of the art
  // alone. Moving it below the push_back would count the mark as well.
  SauceInfo info{c.title,
                 c.author,
                 c.group,
                 sauce_date(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr)),
                 static_cast<uint32_t>(bytes.size()),
                 xbin ? SauceKind::XBin : SauceKind::Ansi};
  bytes.push_back(0x1A);  // end of the text: viewers and DOS `type` stop here
  std::array<uint8_t, kSauceBytes> record = sauce_record(info);
  bytes.insert(bytes.end(), record.begin(), record.end());
  write_output(c.output, bytes, c.force);
  say("wrote " + escaped(c.output));
  if (changed > 0) {
    note(c.output,
         std::to_string(changed) + (changed == 1 ? " cell holds" : " cells hold") +
             " a byte that ANSI viewers act on (0, 7, 8, 9, 10, 13, 26, 27), written as its look-alike glyph");
  }
}

// --row N: a row of the picture, from 1.
long long first_row_of(const Command& c) {
  if (!c.has_row) return 1;
  const std::string& text = c.row;
  // Up to nine digits always fit std::stoll. Text that is not a number becomes row 0 and so gets
  // the same message as a typed 0.
  bool digits = !text.empty() && text.size() <= 9 &&
                std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  long long row = digits ? std::stoll(text) : 0;
  if (row < 1) fail(kBadCommandLine, "--row takes a row of the picture, from 1 (not " + quoted(text) + ")");
  return row;
}

// Leaving the option out means the same as dark; any word but the two ends the command.
art::BrightBackgrounds bright_of(const Command& c) {
  if (!c.has_bright || c.bright == "dark") return art::BrightBackgrounds::Dark;
  if (c.bright == "blink") return art::BrightBackgrounds::Blink;
  fail(kBadCommandLine, "--bright-backgrounds takes dark or blink (not " + quoted(c.bright) + ")");
}

void import_art(const Command& c) {
  // Both options are checked while this is built, so a wrong word is reported before the file is
  // read.
  art::ImportOptions options{first_row_of(c), bright_of(c)};
  const std::string& path = c.operands[0];
  std::vector<uint8_t> file = read_whole_file(path, art::kLargestArt);
  art::Imported imported = art::import_art(file.data(), file.size(), path, options);
  // Tested before the write, so art that cannot be read leaves no output file behind.
  if (!imported.error.empty()) fail(kFileFailure, quoted(path) + ": " + imported.error);
  write_output(c.output, std::vector<uint8_t>(imported.screen.begin(), imported.screen.end()), c.force);
  say("wrote " + escaped(c.output));
  // Said after the success line and under the input's path, as they are about the picture and not
  // about the screen written from it.
  for (const std::string& line : imported.notes) note(path, line);
}

// What png and gif draw: a screen file, a WAD's first text-screen lump,
// FILE.wad:LUMP, or the WAD and LUMP as two operands.
std::vector<uint8_t> picture_source(const Command& c) {
  // One operand may be any source that read_screen_source takes. With two, the first must be a
  // WAD, and the lump's name is checked before that is opened.
  if (c.operands.size() < 2) return read_screen_source(c.operands[0]);
  std::string lump = checked_lump_name(c.operands[1]);
  WadFile wad;
  open_wad(c.operands[0], wad);
  return screen_lump_bytes(wad, lump_of(wad, lump));
}

// picture_options reads at most two digits, so a limit above 99 would need that test changed as
// well.
constexpr int kMostScale = 8;

// Starts from what the look prescribes and lets the other options override it one by one. Without
// --look the DOS look is the base.
PictureOptions picture_options(const Command& c) {
  const vga::Look* look = &vga::dos_look();
  if (c.has_look) {
    look = vga::find_look(c.look);
    if (!look) fail(kBadCommandLine, std::string("--look takes ") + vga::look_names() + ", not " + quoted(c.look));
  }
  // Must come before the other options are applied, since it fills in the whole set and would wipe
  // out what they had changed.
  PictureOptions p = look_options(*look);
  vga::RasterOptions& o = p.raster;
  if (c.has_scale) {
    const std::string& v = c.scale;
    bool digits = !v.empty() && v.size() <= 2 &&
                  std::all_of(v.begin(), v.end(), [](char d) { return d >= '0' && d <= '9'; });
    // Anything that is not one or two digits becomes 0 and falls into the range test below, so
    // words, signs and a plain 0 share one message.
    int n = digits ? std::stoi(v) : 0;
    if (n < 1 || n > kMostScale) {
      fail(kBadCommandLine,
           "--scale takes a whole number from 1 to " + std::to_string(kMostScale) + ", not " + quoted(v));
    }
    o.scale = n;
  }
  if (c.has_cell_width) {
    if (c.cell_width != "8" && c.cell_width != "9")
      fail(kBadCommandLine, "--cell-width takes 8 or 9, not " + quoted(c.cell_width));
    const int width = c.cell_width == "8" ? 8 : 9;
    // Only a look that was asked for can be contradicted. Without --look, --cell-width 8 simply
    // replaces the DOS width; with it, a different width is refused and not quietly preferred.
    if (c.has_look && width != look->cell_width) {
      fail(kBadCommandLine, "--cell-width " + c.cell_width + " disagrees with --look " + look->name + ", whose cells are " +
                                std::to_string(look->cell_width) + " pixels wide");
    }
    o.cell_width = width;
  }
  if (c.has_blink) {
    if (c.blink != "visible" && c.blink != "hidden")
      fail(kBadCommandLine, "--blink takes visible or hidden, not " + quoted(c.blink));
    // After the test above the word is one of the two, so a single comparison decides it; --aspect
    // below is read the same way.
    o.blink_visible = c.blink == "visible";
  }
  if (c.has_aspect) {
    if (c.aspect != "square" && c.aspect != "dos")
      fail(kBadCommandLine, "--aspect takes square or dos, not " + quoted(c.aspect));
    p.aspect = c.aspect == "dos" ? vga::Aspect::Dos : vga::Aspect::Square;
  }
  return p;
}

// The path that png and gif share; `encode` is all that differs between them. It gets the 4000
// bytes and the checked options and returns the finished file.
void write_picture(const Command& c, std::vector<uint8_t> (*encode)(const uint8_t*, const PictureOptions&)) {
  // The options are the command line's: checked before any file is read.
  PictureOptions options = picture_options(c);
  std::vector<uint8_t> screen = picture_source(c);
  std::vector<uint8_t> bytes = encode(screen.data(), options);
  // An empty result is how the encoder reports failure. It has to be caught before write_output,
  // or an empty file would be written as a picture.
  if (bytes.empty()) fail(kFileFailure, "not enough memory for the picture");
  write_output(c.output, bytes, c.force);
  // The size comes from the same options that the encoder got, so it takes in scale, cell width
  // and aspect.
  say("wrote " + escaped(c.output) + " (" + std::to_string(picture_width(options)) + "x" +
      std::to_string(picture_height(options)) + ")");
}

void png(const Command& c) { write_picture(c, png_picture); }
void gif(const Command& c) { write_picture(c, gif_picture); }

// The rows stand in the order in which command_usages hands them out. Designated initializers must
// follow the order of the fields in CommandInfo. `check` takes any number of files, so its upper
// bound is the largest size_t.
constexpr CommandInfo kCommands[] = {
    {.name = "list",
     .synopsis = "endoom list FILE.wad",
     .description = "every lump with its size; the text-screen lumps (ENDOOM, ENDBOOM,\n"
                    "ENDTEXT, ENDSTRF) are marked, of several of one name the last as\n"
                    "shown (the game finds it), the others as hidden by a later lump",
     .least = 1,
     .most = 1,
     .run = list},
    {.name = "check",
     .synopsis = "endoom check FILE... [--json]",
     .description = "for each screen file or WAD: its text-screen lumps, which one each\n"
                    "family of ports shows (PrBoom+ picks ENDOOM or ENDBOOM at random when\n"
                    "it has both; GZDoom and UZDoom show only a lump of exactly 4000 bytes),\n"
                    "which hide it by default and which setting shows it, which close it\n"
                    "by themselves or print it to a terminal; then what each shown screen\n"
                    "holds that will not look as meant: blinking cells whose two phases look\n"
                    "the same, text in its own background colour, lines that DOS joins\n"
                    "through its 9th pixel column; each with its cells as col,row ranges\n"
                    "(from 1,1). Findings or not, the status is 0",
     .least = 1,
     .most = std::numeric_limits<size_t>::max(),
     .run = check},
    {.name = "extract",
     .synopsis = "endoom extract FILE.wad [LUMP] [-o OUT] [--force]",
     .description = "writes the 4000-byte screen LUMP (default: the one the game shows)\n"
                    "to OUT (default: the lump's name in lower case with .bin)",
     .least = 1,
     .most = 2,
     .run = extract},
    {.name = "insert",
     .synopsis = "endoom insert FILE.wad SCREEN [LUMP] [--force]",
     .description = "puts the 4000-byte file SCREEN into the WAD as LUMP (default: the\n"
                    "text-screen lump the game shows, or a new ENDOOM); every other lump\n"
                    "stays as it was.\n"
                    "Only a text-screen lump, a lump of 4000 bytes or a new lump is written;\n"
                    "--force replaces any other lump (a palette, a map marker) too",
     .least = 2,
     .most = 3,
     .run = insert},
    {.name = "pack",
     .synopsis = "endoom pack SCREEN -o NEW.wad [LUMP] [--force]",
     .description = "a new PWAD holding just SCREEN as LUMP (default ENDOOM)",
     .least = 1,
     .most = 2,
     .run = pack},
    {.name = "show",
     .synopsis = "endoom show FILE [--print]",
     .description = "the screen as the game shows it when it quits. On a terminal of at\n"
                    "least 80x25, full-screen until a key is pressed; otherwise, or with\n"
                    "--print, printed as 25 lines of 80 columns in UTF-8 with SGR colours\n"
                    "as TERM and COLORTERM allow (the glyphs alone when TERM is dumb or unset)",
     .least = 1,
     .most = 1,
     .run = show},
    {.name = "export",
     .synopsis = "endoom export FILE -o OUT.ans|OUT.xb [--force] [--title T] [--author A] [--group G]",
     .description = "writes the screen as ANSI art: CP437 bytes, ANSI.SYS colours, a SAUCE\n"
                    "record (80x25, IBM VGA); or, when OUT ends in .xb, as XBin: 80x25,\n"
                    "uncompressed, bit 7 blinking, no font or palette, a SAUCE record.\n"
                    "Title, author and group are printable ASCII",
     .least = 1,
     .most = 1,
     .run = export_art},
    {.name = "png",
     .synopsis = "endoom png FILE [LUMP] -o OUT.png [--scale N] [--cell-width 8|9]\n"
                 "           [--look dos|chocolate|gzdoom|helion] [--aspect square|dos]\n"
                 "           [--blink visible|hidden] [--force]",
     .description = "the screen as VGA text mode draws it (720x400 at scale 1, 640x400 with\n"
                    "8-pixel cells), blinking characters shown (visible, the default) or as\n"
                    "the blink's other phase shows them (hidden); --look chocolate is 640x400,\n"
                    "gzdoom 640x416 with that port's grey quit line as a 26th row, helion the\n"
                    "DOS picture; --aspect dos stretches it as a 4:3 display does (720x540)",
     .least = 1,
     .most = 2,
     .run = png},
    {.name = "gif",
     .synopsis = "endoom gif FILE [LUMP] -o OUT.gif [--scale N] [--cell-width 8|9]\n"
                 "           [--look dos|chocolate|gzdoom|helion] [--aspect square|dos] [--force]",
     .description = "the same picture with its blink as it runs: both phases, each the look's\n"
                    "blink (dos 0.23 s, chocolate 0.25, gzdoom 0.27, helion 0.50), looping for\n"
                    "ever (one frame when no character blinks)",
     .least = 1,
     .most = 2,
     .run = gif},
    {.name = "import",
     .synopsis = "endoom import ART -o SCREEN.bin [--row N] [--bright-backgrounds dark|blink]\n"
                 "             [--force]",
     .description = "ANSI art (.ans .asc .txt), XBin (.xb) or binary text (.bin with a SAUCE\n"
                    "record) as an exact 4000-byte screen: 25 rows from the picture's row N\n"
                    "(default 1), its first 80 columns, the blank in attribute 7 past its\n"
                    "edges. The content tells the format first (the XBIN mark, the SAUCE\n"
                    "DataType), the name's ending after that; a .bin without SAUCE is a\n"
                    "4000-byte screen. Where bit 7 of the picture's attributes means a bright\n"
                    "background (iCE colours), --bright-backgrounds dark (the default) makes\n"
                    "it its dark twin, blink keeps bit 7 so that the cell blinks on the PC.\n"
                    "What was left out or changed is said on standard error",
     .least = 1,
     .most = 1,
     .run = import_art},
    {.name = "convert",
     .synopsis = "endoom convert PICTURE -o SCREEN.bin [--cell-width 8|9]\n"
                 "              [--fit contain|cover|stretch] [--aspect square|dos]\n"
                 "              [--glyphs all|blocks|shades|half|ascii] [--dither none|diffuse]\n"
                 "              [--region COL,ROW,W,H] [--onto SCREEN] [--force]",
     .description = "a PNG, JPEG or GIF (its first frame), told by its content, as a 4000-byte\n"
                    "screen: scaled in linear light to the screen's 720x400 pixels (640x400\n"
                    "with 8-pixel cells), then each cell the glyph of the ROM font, the\n"
                    "foreground (0-15) and the background (0-7) that text mode draws closest\n"
                    "to it in OKLab; nothing blinks. Transparent pixels are black. With\n"
                    "--region the picture fills just those cells, the rest from --onto's\n"
                    "screen (blank without it). Files over 64 MiB, pictures over 16384\n"
                    "pixels a side and damaged files are refused",
     .least = 1,
     .most = 1,
     .run = convert},
    {.name = "text",
     .synopsis = "endoom text TEXT [-o OUT.bin] [--onto SCREEN.bin] [--at COL,ROW] [--font NAME|FILE]\n"
                 "           [--layout font|full|fitted] [--colour FG,BG] [--force]",
     .description = "TEXT in big letters, as figlet draws it: a FIGlet, TOIlet or TheDraw\n"
                    "font's glyphs laid out with its smushing and kerning, from the cell\n"
                    "COL,ROW (1,1). -o writes a new screen of them; --onto writes them into\n"
                    "that screen (into a copy with -o). Letters wider than 80 columns are\n"
                    "cut at column 80, and standard error says so",
     .least = 1,
     .most = 1,
     .run = text_command},
    {.name = "fonts",
     .synopsis = "endoom fonts",
     .description = "the fonts text can use, with their height and file: FIGlet and TOIlet\n"
                    "fonts of /usr/share/figlet and the user's fonts folder\n"
                    "($XDG_DATA_HOME/vellumix/fonts), TheDraw fonts of that folder; only those\n"
                    "whose glyphs draw the PC's characters alone",
     .least = 0,
     .most = 0,
     .run = fonts_command},
};

// The synopsis on one line, as error messages quote it.
std::string one_line(const char* synopsis) {
  // Joins the wrapped lines of a synopsis. At a newline the inner loop runs over the indent, and
  // one space takes the place of both, so "N]\n           [--look" becomes "N] [--look". Looking
  // at at[1] stays inside the string, as *at is the newline and not the terminator.
  std::string line;
  for (const char* at = synopsis; *at; ++at) {
    if (*at != '\n') {
      line += *at;
      continue;
    }
    while (at[1] == ' ') ++at;
    line += ' ';
  }
  return line;
}

// Exact match, so "PNG" is not "png". The pointer leads into the constant table and stays valid;
// null means that there is no such command.
const CommandInfo* find_command(const std::string& name) {
  for (const CommandInfo& info : kCommands) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

}  // namespace

std::vector<CommandUsage> command_usages() {
  std::vector<CommandUsage> usages;
  // Hands out the texts of each row but not its limits or function, so callers can print the usage
  // and start commands only through run_command.
  for (const CommandInfo& info : kCommands) usages.push_back({info.name, info.synopsis, info.description});
  return usages;
}

// The one way to the commands' functions. The checks run from the general to the particular, and
// each ends the command at its first problem, before a file has been opened.
void run_command(const Command& c) {
  const CommandInfo* info = find_command(c.name);
  if (!info) fail(kBadCommandLine, "unknown command " + quoted(c.name) + " (endoom --help lists them)");
  // Made once the command is known, as it quotes that command's synopsis, and added to the
  // messages about operands; option_problem gets it for its own.
  std::string usage = " (usage: " + one_line(info->synopsis) + ")";
  if (c.operands.size() < info->least) fail(kBadCommandLine, c.name + ": missing arguments" + usage);
  if (c.operands.size() > info->most) fail(kBadCommandLine, c.name + ": too many arguments" + usage);
  // An empty string means that the options suit the command; anything else is the complete
  // message.
  std::string problem = option_problem(c, usage);
  if (!problem.empty()) fail(kBadCommandLine, problem);
  // Pairs each option with its text and the longest length that its SAUCE field takes. The
  // structure holds pointers into `c`, so nothing is copied. It is checked whatever the command
  // is.
  const std::pair<const char*, std::pair<const std::string*, size_t>> fields[] = {
      {"--title", {&c.title, kSauceTitle}},
      {"--author", {&c.author, kSauceAuthor}},
      {"--group", {&c.group, kSauceGroup}}};
  for (const auto& [option, field] : fields) {
    // The problem comes back without the option's name, which is put in front of it here.
    std::string wrong = sauce_field_problem(*field.first, field.second);
    if (!wrong.empty()) fail(kBadCommandLine, std::string(option) + " " + wrong);
  }
  info->run(c);
}

}  // namespace endoom
