// SDL's key and text events as the key words, with the shift flags, that
// the terminal's decoder gives for the same keys (terminal/key_tables.h):
// characters typed without Ctrl or Alt come only from text input, every
// other key only from its key press, so that a press never gives two words.
#pragma once
#include <SDL.h>

#include <vector>

#include "terminal/key_tables.h"

namespace window {

struct KeyAction {
  enum class Kind { None, Key, FullScreen, Strip, Look, Paste };
  Kind kind = Kind::None;
  term::keys::Stroke stroke;  // Key
};

class KeyTranslator {
 public:
  // A key went down (repeat: held, the system's key repeat). F11, F12 and
  // Shift-Insert are the window's own: full screen, the status strip shown
  // or hidden, and paste.
  KeyAction key_down(const SDL_Keysym& key, bool repeat);
  // A key went up. Alt released after digits typed on the keypad gives the
  // character with that code (mod 256), scan code 0, as the BIOS does.
  term::keys::Stroke key_up(const SDL_Keysym& key);
  // Text typed by the last key pressed, UTF-8: a word for each character,
  // mapped back to CP437, or none at all while Ctrl or Alt was held (the
  // key press gave its word already).
  void text(const char* utf8, std::vector<term::keys::Stroke>& out) const;
  // The keyboard went to another window: a half-typed Alt code is dropped.
  void focus_lost();

 private:
  int alt_code_ = -1;  // -1: no keypad digit typed since Alt went down
  bool drop_text_ = false;
};

}  // namespace window
