/*
 * Sorts terminal output by what its bytes were spent on, and offers a substring count and a
 * printable form of raw bytes. analyse() walks the text once, and each step books its whole
 * sequence under one heading. The four byte counts therefore add up to the total, even when the
 * text ends inside a sequence.
 */
#include "bench/frame_scan.h"

#include <cstdio>

namespace bench {

Breakdown& Breakdown::operator+=(const Breakdown& b) {
  bytes += b.bytes;
  glyphs += b.glyphs;
  glyph_bytes += b.glyph_bytes;
  moves += b.moves;
  move_bytes += b.move_bytes;
  colours += b.colours;
  colour_bytes += b.colour_bytes;
  others += b.others;
  other_bytes += b.other_bytes;
  return *this;
}

Breakdown analyse(std::string_view s) {
  Breakdown b;
  b.bytes = s.size();
  size_t i = 0;
  auto other = [&](size_t n) {
    ++b.others;
    b.other_bytes += n;
  };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // An ESC as the very last byte has no kind to read, so it falls through to the control bytes
    // and counts as one other.
    if (c == 0x1b && i + 1 < s.size()) {
      char kind = s[i + 1];
      size_t j = i + 2;
      if (kind == '[') {
        // CSI: parameters and intermediates, then a final byte 0x40-0x7E.
        while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40 || static_cast<unsigned char>(s[j]) > 0x7E)) ++j;
        // A sequence cut off by the end takes all that is left; its final byte is then 0, which
        // matches no move or colour.
        size_t n = (j < s.size() ? j + 1 : j) - i;
        char final = j < s.size() ? s[j] : 0;
        // The private marker keeps a sequence out of colours and moves whatever its final letter,
        // so the frame marks count as others.
        bool private_mode = i + 2 < s.size() && (s[i + 2] == '?' || s[i + 2] == '>' || s[i + 2] == '=');
        if (final == 'm' && !private_mode) {
          ++b.colours;
          b.colour_bytes += n;
        } else if (!private_mode && std::string_view("HfABCDGd`").find(final) != std::string_view::npos) {
          ++b.moves;
          b.move_bytes += n;
        } else {
          other(n);
        }
        i += n;
        continue;
      }
      if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
        // String sequences end with BEL or ESC backslash.
        while (j < s.size() && s[j] != '\x07' && !(s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\')) ++j;
        // BEL is one byte and ESC backslash two; an unended string runs to the end of the text.
        size_t end = j < s.size() ? (s[j] == '\x07' ? j + 1 : j + 2) : j;
        other(end - i);
        i = end;
        continue;
      }
      // Two-byte (or with one intermediate) escapes: ESC =, ESC 7, ESC ( B.
      size_t n = (kind >= 0x20 && kind <= 0x2F && i + 2 < s.size()) ? 3 : 2;
      other(n);
      i += n;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\b') {
      ++b.moves;
      ++b.move_bytes;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7f) {
      other(1);
      ++i;
      continue;
    }
    // A glyph: one code point, its lead byte and continuation bytes.
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    // Continuation bytes without a lead byte end up here too, a run of them as one glyph.
    ++b.glyphs;
    b.glyph_bytes += n;
    i += n;
  }
  return b;
}

// Matches don't overlap: "aa" is found once in "aaa". The needle must not be empty, as the search
// moves on by its length.
size_t count(std::string_view haystack, std::string_view needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

std::string escaped(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0x1b) {
      out += "\\e";
    } else if (c == '\\') {
      // Doubled so that a backslash in the input can't be mistaken for the start of an escape.
      out += "\\\\";
    } else if (c < 0x20 || c > 0x7E) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace bench
