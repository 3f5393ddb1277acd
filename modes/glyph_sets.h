// Ten glyphs always at hand on Alt-1 ... Alt-0: the current one of up to
// twenty sets, built in or read from the user's own file, which the editor
// never writes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kGlyphsInSet = 10;
constexpr int kMostGlyphSets = 20;

struct GlyphSets {
  uint8_t glyphs[kMostGlyphSets][kGlyphsInSet];
  int count;
  // The set Alt-1 ... Alt-0 give, 0-based.
  int current;
};

// The ten sets the editor starts with.
GlyphSets built_in_glyph_sets();

// The sets a file holds: one set a line, ten glyphs written as they look
// (UTF-8, each the PC's glyph it shows); lines starting with # and empty
// lines skipped. Empty when taken (note says what was left out, if
// anything; a file of comments alone changes nothing); otherwise why not,
// with the line's number, and out unchanged.
std::string read_glyph_sets(std::string_view text, GlyphSets& out, std::string& note);

// $XDG_CONFIG_HOME/vellumix/glyph-sets, or ~/.config/vellumix/glyph-sets;
// empty when neither variable names a folder.
std::string glyph_sets_path();

// The glyph of Alt-1 (0) ... Alt-0 (9) in the current set.
int set_glyph(const GlyphSets& sets, int index);
void step_glyph_set(GlyphSets& sets, int by);
