// `endoom check`: for a screen file or a WAD, its text-screen lumps, which
// one each family of ports shows and how, and what the lint finds in them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/port_facts.h"
#include "tools/screen_lint.h"

namespace endoom {

struct ScreenLump {
  int index;          // in the directory, from 0
  std::string label;  // NAME, or NAME#N of several
  uint32_t size;
  bool hidden;        // by a later lump of its name
  std::vector<const PortFamily*> shown_by;
};

// What a family shows of this file.
struct PortView {
  const PortFamily* family;
  std::vector<int> lumps;  // indexes in `ScreenLump`s' list: one, or two picked at random
  std::string instead;     // when it shows none of them: what it does
};

// The lint of one screen; a lump that is no 4000-byte screen is not linted.
struct LintedScreen {
  std::string label;  // the lump's, or empty for a screen file
  bool linted;
  std::string why_not;
  std::vector<Finding> findings;
};

struct CheckReport {
  std::string path;
  std::string kind;  // "IWAD", "PWAD" or "screen"
  size_t lump_count = 0;
  std::vector<ScreenLump> lumps;
  std::vector<PortView> ports;  // empty for a screen file
  std::vector<LintedScreen> screens;
};

// Reads the file (a 4000-byte screen or a WAD); fails as every command does.
CheckReport check_file(const std::string& path);

std::string report_text(const CheckReport& report);
// One JSON object on one line, with its newline.
std::string report_json(const CheckReport& report);

}  // namespace endoom
