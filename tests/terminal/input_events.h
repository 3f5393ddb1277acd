// Input events as the terminal tests write them down, and the decoder fed
// as the terminal host feeds it: the bytes in pieces, events taken between
// the pieces, then the escape timer running out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "terminal/decoder.h"
#include "terminal/input_event.h"

namespace events {

using term::InputEvent;
using Kind = InputEvent::Kind;

inline InputEvent key(uint16_t word, uint8_t shift = 0) {
  InputEvent e;
  e.kind = Kind::Key;
  e.key = word;
  e.shift = shift;
  return e;
}

// A key from a paste; the first of each paste marked as its start.
inline InputEvent pasted(uint16_t word, bool start = false) {
  InputEvent e = key(word);
  e.paste = start ? pc::kPasted | pc::kPasteStart : pc::kPasted;
  return e;
}

inline InputEvent mouse(Kind kind, term::MouseButton button, int col, int row) {
  InputEvent e;
  e.kind = kind;
  e.button = button;
  e.col = col;
  e.row = row;
  return e;
}

// Every event the decoder gives for the bytes, cut after each offset in
// cuts (none: all at once).
inline std::vector<InputEvent> decode(const std::string& bytes, const std::vector<size_t>& cuts = {}) {
  term::Decoder d;
  std::vector<InputEvent> out;
  auto drain = [&] {
    InputEvent e;
    while (d.next(e)) out.push_back(e);
  };
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    size_t to = i < cuts.size() ? cuts[i] : bytes.size();
    d.push(reinterpret_cast<const uint8_t*>(bytes.data() + from), to - from);
    drain();
    from = to;
  }
  d.flush();
  drain();
  return out;
}

}  // namespace events
