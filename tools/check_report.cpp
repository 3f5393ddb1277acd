/*
 * Builds the report behind the check command from one file. For a WAD it first collects the
 * text-screen lumps, then works out for each port family which of them it shows, and last lints
 * the lumps that are not hidden. That order is needed because the views refer to lumps by their
 * place in the collected list. A plain screen file skips the lump steps and is linted directly.
 */
#include "tools/check_report.h"

#include "tools/endoom_files.h"
#include "wad/wad_directory.h"

namespace endoom {
namespace {

// Where `name` is in the report's list of text-screen lumps: the last of
// that name, as the game looks names up; -1 for none.
int last_named(const CheckReport& report, const WadFile& wad, const char* name) {
  // Turns a directory index into a place in report.lumps, which is what PortView holds: an ENDOOM
  // at directory index 7 may be at place 0 there.
  int index = wad::find_lump(wad.dir, name);
  for (size_t i = 0; i < report.lumps.size(); ++i) {
    if (report.lumps[i].index == index) return static_cast<int>(i);
  }
  return -1;
}

// With no lump of its own a PWAD leaves the IWAD's screen to be shown.
std::string none_here(const CheckReport& report, const char* names) {
  return report.kind == "PWAD" ? std::string("no ") + names + " here: the IWAD's" : std::string("no ") + names + ": none";
}

// Applies the family's rule to the collected lumps. Under each rule the result has either lumps or
// an `instead` text, never both and never neither; shown_text depends on that.
PortView view_of(const PortFamily& family, const CheckReport& report, const WadFile& wad) {
  PortView view{&family, {}, ""};
  int endoom = last_named(report, wad, "ENDOOM");
  switch (family.choice) {
    case LumpChoice::LastEndoom:
      if (endoom >= 0) view.lumps = {endoom};
      else view.instead = none_here(report, "ENDOOM");
      break;
    case LumpChoice::LastEndoomIf4000:
      if (endoom < 0) {
        view.instead = none_here(report, "ENDOOM");
      } else if (report.lumps[static_cast<size_t>(endoom)].size != kScreenBytes) {
        // Only the last ENDOOM counts: with a first one of 4000 bytes and a last one of 3999, the
        // family shows nothing and does not fall back to the first.
        view.instead = "nothing: " + report.lumps[static_cast<size_t>(endoom)].label + " is " +
                       std::to_string(report.lumps[static_cast<size_t>(endoom)].size) +
                       " bytes, and only a lump of exactly 4000 bytes is shown";
      } else {
        view.lumps = {endoom};
      }
      break;
    case LumpChoice::EndoomOrEndboom: {
      // Both from one file stand equal, so each quit picks one at random.
      int endboom = last_named(report, wad, "ENDBOOM");
      if (endoom >= 0) view.lumps.push_back(endoom);
      if (endboom >= 0) view.lumps.push_back(endboom);
      if (view.lumps.empty()) view.instead = none_here(report, "ENDOOM or ENDBOOM");
      break;
    }
  }
  return view;
}

LintedScreen lint_lump(const WadFile& wad, const ScreenLump& lump) {
  LintedScreen screen{lump.label, false, "", {}};
  // lint_screen gets a bare pointer without a length, so the size has to be settled before the
  // bytes are read and passed on.
  if (lump.size != kScreenBytes) {
    screen.why_not = std::to_string(lump.size) + " bytes, not a 4000-byte screen";
    return screen;
  }
  std::vector<uint8_t> bytes = screen_lump_bytes(wad, lump.index);
  screen.linted = true;
  screen.findings = lint_screen(bytes.data());
  return screen;
}

}  // namespace

CheckReport check_file(const std::string& path) {
  CheckReport report;
  report.path = path;
  WadFile wad;
  std::vector<uint8_t> bytes;
  if (open_screen_or_wad(path, wad, bytes)) {
    report.kind = "screen";
    // Each family is still listed for a screen file, with neither lumps nor an `instead` text, so
    // that its defaults and way of drawing can be reported.
    for (const PortFamily& family : port_families()) report.ports.push_back({&family, {}, ""});
    report.screens.push_back({"", true, "", lint_screen(bytes.data())});
    return report;
  }
  report.kind = wad.dir.kind;
  report.lump_count = wad.dir.lumps.size();
  for (size_t i = 0; i < wad.dir.lumps.size(); ++i) {
    const wad::Lump& lump = wad.dir.lumps[i];
    if (!wad::is_screen_lump_name(lump.name)) continue;
    int index = static_cast<int>(i);
    // find_lump gives the last lump of a name, so with ENDOOM at 3 and 9 the one at 3 is hidden
    // and the one at 9 is not.
    report.lumps.push_back({index, lump_label(wad, index), lump.size, wad::find_lump(wad.dir, lump.name) != index, {}});
  }
  for (const PortFamily& family : port_families()) {
    PortView view = view_of(family, report, wad);
    // Filled from the view itself, so a lump's shown_by and the ports' lists agree. The report
    // keeps these pointers, so the family table must outlive it.
    for (int shown : view.lumps) report.lumps[static_cast<size_t>(shown)].shown_by.push_back(&family);
    report.ports.push_back(view);
  }
  // A hidden lump is never shown, so only the others are linted.
  for (const ScreenLump& lump : report.lumps) {
    if (!lump.hidden) report.screens.push_back(lint_lump(wad, lump));
  }
  return report;
}

}  // namespace endoom
