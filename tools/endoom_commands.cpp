#include "tools/endoom_commands.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "terminal/palette.h"
#include "tools/ansi_output.h"
#include "tools/endoom_files.h"
#include "tools/sauce.h"
#include "wad/wad_directory.h"

namespace endoom {
namespace {

struct CommandInfo {
  const char* name;
  const char* synopsis;
  size_t least, most;  // operands
  bool output, output_required, force, sauce;
  void (*run)(const Command&);
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string checked_lump_name(const std::string& name) {
  if (!wad::valid_lump_name(name.c_str())) {
    fail(kBadInput, quoted(name) + " is not a lump name (1 to 8 of A-Z 0-9 [ ] - _ \\)");
  }
  return upper(name);
}

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

void list(const Command& c) {
  WadFile wad = read_wad(c.operands[0]);
  std::printf("%s: %s, %zu lump%s\n", wad.path.c_str(), wad.dir.kind, wad.dir.lumps.size(),
              wad.dir.lumps.size() == 1 ? "" : "s");
  for (size_t i = 0; i < wad.dir.lumps.size(); ++i) {
    const wad::Lump& lump = wad.dir.lumps[i];
    const char* mark = "";
    if (wad::is_screen_lump_name(lump.name))
      mark = lump.size == kScreenBytes ? "  text screen" : "  text screen (not 4000 bytes)";
    std::printf("%6zu  %-8s %10u%s\n", i + 1, printable_name(lump.name).c_str(), lump.size, mark);
  }
}

void extract(const Command& c) {
  WadFile wad = read_wad(c.operands[0]);
  int index;
  if (c.operands.size() > 1) {
    std::string name = checked_lump_name(c.operands[1]);
    index = wad::find_lump(wad.dir, name.c_str());
    if (index < 0) fail(kBadInput, quoted(wad.path) + ": no lump named " + name);
  } else {
    index = wad::find_screen_lump(wad.dir);
    if (index < 0) fail(kBadInput, quoted(wad.path) + ": no text-screen lump (ENDOOM, ENDBOOM, ENDTEXT or ENDSTRF)");
  }
  std::vector<uint8_t> screen = screen_lump_bytes(wad, index);
  std::string name = printable_name(wad.dir.lumps[static_cast<size_t>(index)].name);
  std::string out = c.has_output ? c.output : lower(name) + ".bin";
  write_output(out, screen, c.force);
  say("wrote " + name + " of " + wad.path + " to " + out);
}

void insert(const Command& c) {
  WadFile wad = read_wad(c.operands[0]);
  std::vector<uint8_t> screen = read_screen_file(c.operands[1]);
  int index;
  std::string name;
  if (c.operands.size() > 2) {
    name = checked_lump_name(c.operands[2]);
    index = wad::find_lump(wad.dir, name.c_str());
  } else {
    // As the editor saves into a WAD: its screen lump, or a new ENDOOM.
    index = wad::find_screen_lump(wad.dir);
    name = "ENDOOM";
  }
  if (index >= 0) {
    const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
    name = printable_name(lump.name);
    // A palette or a map marker would be lost under the screen.
    if (!wad::may_take_screen(lump) && !c.force) {
      fail(kBadInput, quoted(wad.path) + ": lump " + name + " is " + std::to_string(lump.size) +
                          " bytes and not a text screen; --force replaces it anyway");
    }
  }
  std::vector<uint8_t> out = wad::with_lump(wad.bytes, wad.dir, index, name.c_str(), screen.data(), screen.size());
  if (out.empty()) fail(kBadInput, quoted(wad.path) + ": the WAD would grow past the 2 GiB a WAD can hold");
  replace_file(wad.path, out);
  say((index >= 0 ? "replaced " + name + " in " : "added " + name + " to ") + wad.path);
}

void pack(const Command& c) {
  std::vector<uint8_t> screen = read_screen_file(c.operands[0]);
  std::string name = c.operands.size() > 1 ? checked_lump_name(c.operands[1]) : "ENDOOM";
  write_output(c.output, wad::single_lump_pwad(name.c_str(), screen.data(), screen.size()), c.force);
  say("wrote " + c.output + " holding " + name);
}

void show(const Command& c) {
  std::vector<uint8_t> screen = read_screen_source(c.operands[0]);
  std::string text =
      terminal_text(screen.data(), term::choose_colour_depth(std::getenv("TERM"), std::getenv("COLORTERM")));
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    fail(kIoFailure, "cannot write to standard output");
  }
}

void export_art(const Command& c) {
  std::vector<uint8_t> screen = read_screen_source(c.operands[0]);
  std::string art = ansi_art(screen.data());
  SauceInfo info{c.title, c.author, c.group, sauce_date(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr)),
                 static_cast<uint32_t>(art.size())};
  std::vector<uint8_t> bytes(art.begin(), art.end());
  bytes.push_back(0x1A);  // end of the text: viewers and DOS `type` stop here
  std::array<uint8_t, kSauceBytes> record = sauce_record(info);
  bytes.insert(bytes.end(), record.begin(), record.end());
  write_output(c.output, bytes, c.force);
  say("wrote " + c.output);
}

constexpr CommandInfo kCommands[] = {
    {"list", "endoom list FILE.wad", 1, 1, false, false, false, false, list},
    {"extract", "endoom extract FILE.wad [LUMP] [-o OUT] [--force]", 1, 2, true, false, true, false, extract},
    {"insert", "endoom insert FILE.wad SCREEN [LUMP] [--force]", 2, 3, false, false, true, false, insert},
    {"pack", "endoom pack SCREEN -o NEW.wad [LUMP] [--force]", 1, 2, true, true, true, false, pack},
    {"show", "endoom show FILE", 1, 1, false, false, false, false, show},
    {"export", "endoom export FILE -o OUT.ans [--force] [--title T] [--author A] [--group G]", 1, 1, true, true, true,
     true, export_art},
};

const CommandInfo* find_command(const std::string& name) {
  for (const CommandInfo& info : kCommands) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

}  // namespace

void run_command(const Command& c) {
  const CommandInfo* info = find_command(c.name);
  if (!info) fail(kBadInput, "unknown command " + quoted(c.name) + " (endoom --help lists them)");
  std::string usage = std::string(" (usage: ") + info->synopsis + ")";
  if (c.operands.size() < info->least) fail(kBadInput, c.name + ": missing arguments" + usage);
  if (c.operands.size() > info->most) fail(kBadInput, c.name + ": too many arguments" + usage);
  if (c.has_output && !info->output) {
    fail(kBadInput, c.name + " writes no output file, so takes no -o" + (info->force ? "" : " or --force") + usage);
  }
  if (c.force && !info->force) fail(kBadInput, c.name + " writes no output file, so takes no -o or --force" + usage);
  if (!c.has_output && info->output_required) fail(kBadInput, c.name + ": missing -o FILE" + usage);
  if (c.has_output && c.output.empty()) fail(kBadInput, c.name + ": -o needs a file name");
  if (c.has_sauce_text && !info->sauce) fail(kBadInput, c.name + " takes no --title, --author or --group" + usage);
  const std::pair<const char*, std::pair<const std::string*, size_t>> fields[] = {
      {"--title", {&c.title, kSauceTitle}},
      {"--author", {&c.author, kSauceAuthor}},
      {"--group", {&c.group, kSauceGroup}}};
  for (const auto& [option, field] : fields) {
    std::string problem = sauce_field_problem(*field.first, field.second);
    if (!problem.empty()) fail(kBadInput, std::string(option) + " " + problem);
  }
  info->run(c);
}

}  // namespace endoom
