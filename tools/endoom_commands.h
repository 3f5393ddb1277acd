// The commands of `endoom`: list, check, extract, insert, pack, show, export,
// png, gif, import, convert, text, fonts.
#pragma once
#include <string>
#include <vector>

namespace endoom {

struct Command {
  std::string name;
  std::vector<std::string> operands;  // file names and lump names, as given
  // The options, as given; tools/endoom_options.h says which is which.
  bool has_output = false;
  std::string output;  // -o
  bool force = false;  // write over an existing output
  bool print = false;  // show: the text even on a terminal
  bool has_title = false, has_author = false, has_group = false;
  std::string title, author, group;  // export's SAUCE fields
  bool has_scale = false, has_cell_width = false, has_blink = false, has_look = false, has_aspect = false;
  std::string scale, cell_width, blink, look, aspect;  // png's and gif's picture options
  bool has_row = false, has_bright = false;
  std::string row, bright;  // import's --row and --bright-backgrounds
  bool json = false;        // check: one JSON object a file
  bool has_font = false, has_layout = false, has_colour = false, has_onto = false, has_at = false;
  std::string font, layout, colour, onto, at;  // text's big letters and where they go; convert's --onto too
  bool has_fit = false, has_glyphs = false, has_dither = false, has_region = false;
  std::string fit, glyphs, dither, region;  // convert's; --aspect is png's and gif's too
};

// A command as the usage text shows it, in the order it lists them.
struct CommandUsage {
  const char* name;
  const char* synopsis;     // a line break where it wraps
  const char* description;  // its lines
};
std::vector<CommandUsage> command_usages();

// Runs the command; a failure throws Failure (tools/endoom_files.h) before
// anything is written: kBadCommandLine for what the command line asks,
// kFileFailure for anything about the files.
void run_command(const Command& command);

}  // namespace endoom
