/*
 * Builds one line of big letters by adding glyphs one at a time to a set of rows. For each
 * character, add looks up the glyph, finds how many columns it can move into the line over all
 * rows, merges those columns and appends the rest. The same smush rules decide both how far a
 * glyph moves and what the merged cells hold, so the two steps have to agree. Both depend on the
 * glyph and widths that glyph() stores, so it must run first.
 */
#include "letters/fig_layout.h"

#include <cstring>

namespace letters {
namespace {

// Zero is ruled out because strchr would find it as the set's terminator.
bool among(const char* set, char32_t c) { return c != 0 && c < 128 && std::strchr(set, static_cast<int>(c)); }

class Line {
 public:
  Line(const FigFont& font, int layout) : font_(font), layout_(layout), rows_(static_cast<size_t>(font.height)) {}

  void add(char32_t c) {
    glyph(c);
    int amount = smush_amount();
    // The line's length is its first row's, as it was before this glyph.
    int length = static_cast<int>(rows_[0].size());
    for (size_t r = 0; r < rows_.size(); ++r) {
      std::u32string& row = rows_[r];
      const std::u32string& g = (*current_)[r];
      // The new glyph goes in front of the line, so its last columns merge with the line's first.
      // With width 5 and amount 2, glyph columns 3 and 4 meet line columns 0 and 1.
      if (right_to_left()) {
        std::u32string joined = g;
        for (int k = 0; k < amount; ++k) {
          size_t at = static_cast<size_t>(width_ - amount + k);
          if (at < joined.size()) joined[at] = smush(joined[at], at_or_end(row, k));
        }
        if (static_cast<size_t>(amount) < row.size()) joined += row.substr(static_cast<size_t>(amount));
        row = cut_at_end(joined);
      } else {
        // With length 10 and amount 2, line columns 8 and 9 meet glyph columns 0 and 1. On an
        // empty line, a glyph with one blank column at its left has amount 1 and column -1:
        // nothing is merged and that blank is dropped.
        for (int k = 0; k < amount; ++k) {
          int column = length - amount + k;
          if (column >= 0 && static_cast<size_t>(column) < row.size()) {
            row[static_cast<size_t>(column)] = smush(row[static_cast<size_t>(column)], at_or_end(g, k));
          }
        }
        row = cut_at_end(row);
        if (static_cast<size_t>(amount) < g.size()) row += g.substr(static_cast<size_t>(amount));
      }
    }
  }

  std::vector<std::u32string> rows() const { return rows_; }

 private:
  const FigFont& font_;
  int layout_;
  std::vector<std::u32string> rows_;
  // Points into the font's map or at empty_, so the font must outlive the Line.
  const std::vector<std::u32string>* current_ = nullptr;
  int width_ = 0, previous_width_ = 0;
  std::vector<std::u32string> empty_;

  bool right_to_left() const { return font_.right_to_left; }

  // Zero stands for no character, which the scans in smush_amount use to notice the end of a row.
  static char32_t at_or_end(const std::u32string& s, int i) {
    return i >= 0 && static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : 0;
  }
  // A smush that gives no character ends the row there, as it does in figlet.
  static std::u32string cut_at_end(const std::u32string& s) {
    size_t end = s.find(char32_t{0});
    return end == std::u32string::npos ? s : s.substr(0, end);
  }

  // The glyph of c, else of 0, else none at all (no columns).
  void glyph(char32_t c) {
    auto found = font_.glyphs.find(c);
    if (found == font_.glyphs.end()) found = font_.glyphs.find(0);
    if (found == font_.glyphs.end()) {
      empty_.assign(static_cast<size_t>(font_.height), std::u32string());
      current_ = &empty_;
    } else {
      current_ = &found->second;
    }
    // smush needs the widths of both neighbours, so the old one is kept before it is replaced.
    previous_width_ = width_;
    width_ = static_cast<int>((*current_)[0].size());
  }

  // The columns the new glyph moves left into the line: the least over the
  // rows of the blanks between them, and one more where the two touching
  // characters smush.
  int smush_amount() const {
    if ((layout_ & (kSmush | kKern)) == 0) return 0;
    // A glyph never moves by more than its own width, however much blank space there is.
    int most = width_;
    for (size_t r = 0; r < rows_.size(); ++r) {
      const std::u32string& line = rows_[r];
      const std::u32string& g = (*current_)[r];
      char32_t left = 0, right = 0;
      int amount = 0;
      if (right_to_left()) {
        if (most > static_cast<int>(line.size())) most = static_cast<int>(line.size());
        int glyph_end = static_cast<int>(g.size());
        // The scan starts one past the last column, where at_or_end gives 0, and walks left to the
        // last visible character or to column 0.
        for (; left = at_or_end(g, glyph_end), glyph_end > 0 && (!left || left == ' '); --glyph_end) {
        }
        int line_start = 0;
        for (; right = at_or_end(line, line_start), right == ' '; ++line_start) {
        }
        amount = line_start + width_ - 1 - glyph_end;
      } else {
        int line_end = static_cast<int>(line.size());
        for (; left = at_or_end(line, line_end), line_end > 0 && (!left || left == ' '); --line_end) {
        }
        int glyph_start = 0;
        for (; right = at_or_end(g, glyph_start), right == ' '; ++glyph_start) {
        }
        // For line row "/_  " and glyph row " |  |", line_end is 1 and glyph_start is 1, so amount
        // is 1 + 4 - 1 - 1 = 3: two trailing blanks and one leading one. If '_' and '|' smush, it
        // becomes 4.
        amount = glyph_start + static_cast<int>(rows_[0].size()) - 1 - line_end;
      }
      // Nothing visible was found on the left side, so the column where the scan stopped is free
      // as well.
      if (!left || left == ' ') {
        ++amount;
      } else if (right) {
        if (smush(left, right) != 0) ++amount;
      }
      // The tightest row decides for all, since the glyph moves as one piece.
      if (amount < most) most = amount;
    }
    return most;
  }

  // The one character that stands for two touching ones, or 0 for none.
  char32_t smush(char32_t l, char32_t r) const {
    // Blanks give way before any rule is looked at, so merging also works when the layout only
    // kerns.
    if (l == ' ') return r;
    if (r == ' ') return l;
    // A glyph narrower than two columns is never merged with its neighbour, as it could vanish
    // into it.
    if (previous_width_ < 2 || width_ < 2) return 0;
    if ((layout_ & kSmush) == 0) return 0;
    char32_t hard = font_.hardblank;
    // The low six bits are the smushing rules; with none set, any two characters merge.
    if ((layout_ & 63) == 0) {
      // Universal smushing: the later character wins, but not over a blank.
      if (l == hard) return r;
      if (r == hard) return l;
      return right_to_left() ? l : r;
    }
    if ((layout_ & kSmushHardblank) && l == hard && r == hard) return l;
    // Past the hardblank rule, a hardblank blocks every other rule, which keeps the gap it marks.
    if (l == hard || r == hard) return 0;
    if ((layout_ & kSmushEqual) && l == r) return l;
    if (layout_ & kSmushLowline) {
      if (l == '_' && among("|/\\[]{}()<>", r)) return r;
      if (r == '_' && among("|/\\[]{}()<>", l)) return l;
    }
    if (layout_ & kSmushHierarchy) {
      static const char* const kClasses[] = {"|", "/\\", "[]", "{}", "()", "<>"};
      // The classes rise in rank and the higher one wins: '|' against '/' leaves '/'. Two
      // characters of the same class fall through to the rules below.
      for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
          if (among(kClasses[a], l) && among(kClasses[b], r)) return r;
          if (among(kClasses[a], r) && among(kClasses[b], l)) return l;
        }
      }
    }
    if (layout_ & kSmushPair) {
      for (const char* pair : {"[]", "{}", "()"}) {
        char32_t open = static_cast<unsigned char>(pair[0]), close = static_cast<unsigned char>(pair[1]);
        if ((l == open && r == close) || (l == close && r == open)) return '|';
      }
    }
    // These depend on the order: '>' then '<' gives 'X', but '<' then '>' gives nothing.
    if (layout_ & kSmushBigX) {
      if (l == '/' && r == '\\') return '|';
      if (l == '\\' && r == '/') return 'Y';
      if (l == '>' && r == '<') return 'X';
    }
    return 0;
  }
};

}  // namespace

std::vector<std::u32string> lay_out(const FigFont& font, const std::u32string& text, int layout) {
  Line line(font, layout);
  for (char32_t c : text) {
    if (c == '\t') c = ' ';
    if (c < ' ' || c == 127) continue;
    line.add(c);
  }
  return line.rows();
}

}  // namespace letters
