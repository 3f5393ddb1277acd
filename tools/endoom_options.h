// endoom's options, one row each: the parser, the checks of which command
// takes which, and the usage text's list all read this table.
#pragma once
#include <span>
#include <string>

#include "tools/endoom_commands.h"

namespace endoom {

struct Option {
  const char* name;                    // as messages and the usage text show it: "-o", "--force"
  const char* alias = nullptr;         // the other spelling ("--output", "-f")
  const char* value = nullptr;         // what it takes, as the usage text calls it; none when null
  const char* commands;                // the commands it belongs to, by name, space-separated
  const char* required_by = nullptr;   // those of them that cannot do without it
  bool once = false;                   // given twice is refused; otherwise the last one counts
  bool names_a_file = false;           // an empty value is refused
  // Options of one family are refused in one message ("takes no --row or
  // --bright-backgrounds"), after what the command lacks ("draws no
  // picture, so"), which holds only beside `why_not_beside` when that is set.
  const char* family = nullptr;
  const char* why_not = nullptr;
  const char* why_not_beside = nullptr;
  const char* help = nullptr;          // its text in the usage text's list; not listed when null
  bool help_names_commands = false;    // that text starts "with png and gif, "
  bool Command::*given;
  std::string Command::*text = nullptr;  // where its value goes; none when null
};

std::span<const Option> options();

// The option an argument names: "-o", "--output", or "--output=FILE" for
// one that takes a value (then `value` points past the '='); nullptr for none.
const Option* find_option(const char* argument, const char*& value);

bool belongs(const Option& option, const std::string& command);
bool required(const Option& option, const std::string& command);

// What is wrong with the options given to the command, as a message
// ending in `usage`; empty when nothing is.
std::string option_problem(const Command& command, const std::string& usage);

}  // namespace endoom
