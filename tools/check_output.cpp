// `endoom check`'s report as text for people and as JSON for scripts.
#include <cstdio>
#include <string>
#include <vector>

#include "screen/escaped_text.h"
#include "tools/check_report.h"
#include "tools/endoom_files.h"

namespace endoom {
namespace {

// What the family shows, in words. `instead` wins when set; otherwise view.lumps must hold at
// least one index, since the first is read unchecked. Neither is set for a screen file, so
// port_line asks for this text only when the report is of a WAD.
std::string shown_text(const CheckReport& report, const PortView& view) {
  if (!view.instead.empty()) return view.instead;
  std::string text = report.lumps[static_cast<size_t>(view.lumps[0])].label;
  if (view.lumps.size() > 1) {
    text += " or " + report.lumps[static_cast<size_t>(view.lumps[1])].label + ", one at random each time it quits";
  }
  return text;
}

// The family's line: what it shows and how, in the report's words.
std::string port_line(const CheckReport& report, const PortView& view) {
  // Builds up to three lines: the name with its facts, the notes if there are some, and how the
  // family draws. The facts are gathered in a list first because which of them apply varies, and
  // the separator depends on which comes first.
  const PortFamily& f = *view.family;
  std::vector<std::string> parts;
  if (report.kind != "screen") parts.push_back(shown_text(report, view));
  // Added only for families that hide the screen or vary by version; where it is shown by default,
  // or nothing is stated, the setting is left out. Without a setting this is empty.
  std::string setting = f.setting ? std::string(": ") + f.setting + " shows it" : "";
  if (f.by_default == ByDefault::Shown) parts.push_back("shown by default");
  if (f.by_default == ByDefault::Hidden) parts.push_back("hidden by default" + setting);
  if (f.by_default == ByDefault::Varies) parts.push_back("shown or hidden by default as its version has it" + setting);
  if (f.closes_after_s > 0) parts.push_back("closed by itself after " + std::to_string(f.closes_after_s) + " s");
  if (f.prints_to_terminal) parts.push_back("printed to the terminal");
  std::string line = std::string("  ") + f.name;
  // The first part follows a colon, the others semicolons, as in "  NAME: ENDOOM; shown by
  // default; closed by itself after 5 s". With no parts the name stands alone.
  for (size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? ": " : "; ") + parts[i];
  line += "\n";
  if (f.notes) line += std::string("    ") + f.notes + "\n";
  line += std::string("    ") + f.drawing;
  if (f.blink_ms > 0) line += "; blink every " + std::to_string(f.blink_ms) + " ms";
  return line + "\n";
}

// Names of the families with this default, joined by commas in report order; empty when there are
// none, which report_text turns into "none" or leaves out.
std::string names_of(const CheckReport& report, ByDefault which) {
  std::string names;
  for (const PortView& view : report.ports) {
    if (view.family->by_default != which) continue;
    names += (names.empty() ? "" : ", ") + std::string(view.family->name);
  }
  return names;
}

std::string ranges_text(const Finding& finding) {
  std::string text;
  for (const CellRange& range : finding.ranges) text += (text.empty() ? "" : " ") + range_text(range);
  return text;
}

std::string findings_text(const LintedScreen& screen) {
  std::string head = screen.label.empty() ? "Findings" : "Findings in " + screen.label;
  // Tested before the empty list: a screen that was not linted has no findings either and would
  // otherwise be reported as having none.
  if (!screen.linted) return head + ": not checked: " + screen.why_not + "\n";
  if (screen.findings.empty()) return head + ": none\n";
  std::string text = head + ":\n";
  for (const Finding& f : screen.findings) {
    text += std::string("  ") + finding_id(f.kind) + " (" + std::to_string(f.cells) +
            (f.cells == 1 ? " cell): " : " cells): ") + ranges_text(f) + "\n";
    text += std::string("    ") + finding_text(f.kind) + "\n";
  }
  return text;
}

// A JSON string: names are shown as messages show them (\xNN for control
// characters and bytes that are not UTF-8), then escaped for JSON.
std::string js(const std::string& text) {
  // The order matters. escaped() first turns a BEL byte into the four characters \x07, then the
  // loop doubles the backslash, so a JSON reader gets the text \x07 back. The loop handles only
  // quotes and backslashes and relies on escaped() for control characters.
  std::string out = "\"";
  for (char c : escaped(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
// A null pointer becomes JSON null, without quotes. The std::string is made explicitly so that the
// other overload is called; passing `text` on would call this one again.
std::string js(const char* text) { return text ? js(std::string(text)) : "null"; }
std::string jb(bool b) { return b ? "true" : "false"; }

// `each` must return a finished JSON value as a std::string; it is inserted as it is, with no
// quoting here. An empty list gives [].
template <typename T, typename F>
std::string json_list(const std::vector<T>& items, F each) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + each(items[i]);
  return out + "]";
}

// Finished JSON values: the words bring their own quotes, null has none, so the result must not go
// through js(). The switch has no default case, so a compiler can warn when an enumerator is
// added.
const char* default_id(ByDefault d) {
  switch (d) {
    case ByDefault::Shown: return "\"shown\"";
    case ByDefault::Hidden: return "\"hidden\"";
    case ByDefault::Varies: return "\"varies\"";
    case ByDefault::NotStated: return "null";
  }
  return "null";
}

std::string port_json(const CheckReport& report, const PortView& view) {
  const PortFamily& f = *view.family;
  // For a screen file `shows` is written as null, as there are no lumps to choose from; for a WAD
  // it is a list, which is empty when the family shows none of its lumps.
  std::string shows = json_list(view.lumps, [&](int i) { return js(report.lumps[static_cast<size_t>(i)].label); });
  return std::string("{\"id\":") + js(f.id) + ",\"name\":" + js(f.name) +
         ",\"shows\":" + (report.kind == "screen" ? "null" : shows) + ",\"at_random\":" + jb(view.lumps.size() > 1) +
         ",\"instead\":" + (view.instead.empty() ? "null" : js(view.instead)) + ",\"by_default\":" +
         default_id(f.by_default) + ",\"setting\":" + js(f.setting) + ",\"notes\":" + js(f.notes) +
         ",\"closes_after_s\":" + (f.closes_after_s > 0 ? std::to_string(f.closes_after_s) : "null") +
         ",\"prints_to_terminal\":" + jb(f.prints_to_terminal) + ",\"drawing\":" + js(f.drawing) +
         ",\"cell_width\":" + (f.cell_width > 0 ? std::to_string(f.cell_width) : "null") +
         ",\"blink_ms\":" + (f.blink_ms > 0 ? std::to_string(f.blink_ms) : "null") + ",\"source\":" + js(f.source) + "}";
}

// Both corners as [col,row] pairs, and the same range again in the wording of the text report.
std::string range_json(const CellRange& r) {
  return "{\"from\":[" + std::to_string(r.col) + "," + std::to_string(r.row) + "],\"to\":[" + std::to_string(r.to_col) +
         "," + std::to_string(r.to_row) + "],\"text\":" + js(range_text(r)) + "}";
}

}  // namespace

std::string report_text(const CheckReport& report) {
  std::string text = escaped(report.path) + ": ";
  if (report.kind == "screen") {
    text += "a 4000-byte screen\n";
  } else {
    text += report.kind + ", " + std::to_string(report.lump_count) + (report.lump_count == 1 ? " lump, " : " lumps, ") +
            (report.lumps.empty() ? "no text-screen lump (no ENDOOM, ENDBOOM, ENDTEXT or ENDSTRF)"
                                  : std::to_string(report.lumps.size()) +
                                        (report.lumps.size() == 1 ? " text-screen lump" : " text-screen lumps")) +
            "\n";
    for (const ScreenLump& lump : report.lumps) {
      char line[96];
      // The index is printed from 1, as the list command numbers lumps. An ENDOOM of 4000 bytes at
      // index 11 reads "lump 12".
      std::snprintf(line, sizeof line, "  %-10s %6u bytes  lump %d", lump.label.c_str(), lump.size, lump.index + 1);
      text += line;
      if (lump.size != kScreenBytes) text += ", not 4000 bytes";
      // A hidden lump is shown by no port anyway, so it gets only the first of these two remarks.
      // A wrong size is remarked on in either case.
      if (lump.hidden) text += ", hidden by a later lump";
      else if (lump.shown_by.empty()) text += ", shown by none of the ports below";
      text += "\n";
    }
  }
  text += "Ports:\n";
  for (const PortView& view : report.ports) text += port_line(report, view);
  // The two defaults that can keep the screen from being seen are summed up after the ports; the
  // part on versions appears only when a family varies.
  std::string hidden = names_of(report, ByDefault::Hidden), varies = names_of(report, ByDefault::Varies);
  text += "Hidden by default: " + (hidden.empty() ? "none" : hidden) + (varies.empty() ? "" : "; by version: " + varies) +
          "\n";
  for (const LintedScreen& screen : report.screens) text += findings_text(screen);
  return text;
}

std::string report_json(const CheckReport& report) {
  // Index from 1 and label as in the text report; shown_by holds the families' ids, which match
  // the "id" fields under "ports".
  std::string lumps = json_list(report.lumps, [](const ScreenLump& l) {
    return "{\"name\":" + js(l.label) + ",\"index\":" + std::to_string(l.index + 1) + ",\"size\":" +
           std::to_string(l.size) + ",\"hidden\":" + jb(l.hidden) + ",\"shown_by\":" +
           json_list(l.shown_by, [](const PortFamily* f) { return js(f->id); }) + "}";
  });
  std::string ports = json_list(report.ports, [&](const PortView& v) { return port_json(report, v); });
  // Both lists are built in one pass over the screens. They start as an open bracket, so a size
  // above 1 means that an entry is there and a comma is due; the closing brackets come with the
  // final return.
  std::string findings = "[", unchecked = "[";
  for (const LintedScreen& screen : report.screens) {
    std::string lump = screen.label.empty() ? "null" : js(screen.label);
    if (!screen.linted) {
      // A screen that was not linted has no findings, so it appears in this list alone and the
      // loop below adds nothing for it.
      unchecked += (unchecked.size() > 1 ? "," : "") + std::string("{\"lump\":") + lump + ",\"why\":" + js(screen.why_not) + "}";
    }
    for (const Finding& f : screen.findings) {
      findings += (findings.size() > 1 ? "," : "") + std::string("{\"lump\":") + lump + ",\"kind\":" +
                  js(finding_id(f.kind)) + ",\"cells\":" + std::to_string(f.cells) +
                  ",\"ranges\":" + json_list(f.ranges, range_json) + ",\"text\":" + js(finding_text(f.kind)) + "}";
    }
  }
  // lump_count is left out for a screen file; the other keys are there for both kinds, so scripts
  // can read them without asking which kind it is.
  return "{\"file\":" + js(report.path) + ",\"kind\":" + js(report.kind) +
         (report.kind == "screen" ? "" : ",\"lump_count\":" + std::to_string(report.lump_count)) +
         ",\"lumps\":" + lumps + ",\"ports\":" + ports + ",\"findings\":" + findings + "],\"not_checked\":" + unchecked +
         "]}\n";
}

}  // namespace endoom
