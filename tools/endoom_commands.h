// The commands of `endoom`: list, extract, insert, pack, show, export, png,
// gif, import.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace endoom {

struct Command {
  std::string name;
  std::vector<std::string> operands;  // file names and lump names, as given
  bool has_output = false;
  std::string output;  // -o
  bool force = false;  // write over an existing output
  bool print = false;  // show: the text even on a terminal
  bool has_sauce_text = false;
  std::string title, author, group;  // export's SAUCE fields
  // png's and gif's picture options, as given.
  std::optional<std::string> scale, cell_width, blink;
  bool has_row = false, has_bright = false;
  std::string row, bright;  // import's --row and --bright-backgrounds, as given
};

// Runs the command; a failure throws Failure (tools/endoom_files.h) before
// anything is written: kBadCommandLine for what the command line asks,
// kFileFailure for anything about the files.
void run_command(const Command& command);

}  // namespace endoom
