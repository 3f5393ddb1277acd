#include "window/key_translation.h"

#include <cstdint>

#include "pc/keyboard.h"
#include "vga/cp437.h"

namespace window {
namespace {

using term::keys::Key;
using term::keys::Stroke;

constexpr Uint16 kAltMods = KMOD_LALT | KMOD_RALT;
constexpr Uint16 kCtrlMods = KMOD_LCTRL | KMOD_RCTRL;
constexpr Uint16 kShiftMods = KMOD_LSHIFT | KMOD_RSHIFT;

// The flags the terminal reports with a key: Shift is always the left one.
uint8_t bios_flags(Uint16 mod) {
  uint8_t flags = 0;
  if (mod & kShiftMods) flags |= pc::kShiftLeft;
  if (mod & kCtrlMods) flags |= pc::kCtrl;
  if (mod & kAltMods) flags |= pc::kAlt;
  return flags;
}

struct NamedKey {
  SDL_Keycode sym;
  Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {SDLK_F1, Key::F1},         {SDLK_F2, Key::F2},         {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},         {SDLK_F5, Key::F5},         {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},         {SDLK_F8, Key::F8},         {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},       {SDLK_F11, Key::F11},       {SDLK_F12, Key::F12},
    {SDLK_HOME, Key::Home},     {SDLK_UP, Key::Up},         {SDLK_PAGEUP, Key::PgUp},
    {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},   {SDLK_END, Key::End},
    {SDLK_DOWN, Key::Down},     {SDLK_PAGEDOWN, Key::PgDn}, {SDLK_INSERT, Key::Ins},
    {SDLK_DELETE, Key::Del},    {SDLK_TAB, Key::Tab},       {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_ESCAPE, Key::Esc},
};

// The keypad without Num Lock: its grey-key meanings.
struct KeypadKey {
  SDL_Scancode scancode;
  int digit;
  Key key;
  bool named;  // the key has a grey-key meaning (5 has none)
};

// The 5 carries Key::Home only to fill the field; named is false, so named_key returns before
// reading it.
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, 0, Key::Ins, true},   {SDL_SCANCODE_KP_1, 1, Key::End, true},
    {SDL_SCANCODE_KP_2, 2, Key::Down, true},  {SDL_SCANCODE_KP_3, 3, Key::PgDn, true},
    {SDL_SCANCODE_KP_4, 4, Key::Left, true},  {SDL_SCANCODE_KP_5, 5, Key::Home, false},
    {SDL_SCANCODE_KP_6, 6, Key::Right, true}, {SDL_SCANCODE_KP_7, 7, Key::Home, true},
    {SDL_SCANCODE_KP_8, 8, Key::Up, true},    {SDL_SCANCODE_KP_9, 9, Key::PgUp, true},
};

// The US character of a key of the digit row, by where it lies; 0 for
// another key.
int digit_row_key(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode == SDL_SCANCODE_MINUS) return '-';
  if (scancode == SDL_SCANCODE_EQUALS) return '=';
  return 0;
}

const KeypadKey* keypad_digit(SDL_Scancode scancode) {
  for (const KeypadKey& k : kKeypad)
    if (k.scancode == scancode) return &k;
  return nullptr;
}

bool named_key(const SDL_Keysym& key, Key& out) {
  // Keypad digits are told apart by scan code, before the keysym table is searched, because their
  // meaning hangs on Num Lock.
  if (const KeypadKey* k = keypad_digit(key.scancode)) {
    // With Num Lock the keypad types digits, as text.
    if ((key.mod & KMOD_NUM) || !k->named) return false;
    out = k->key;
    return true;
  }
  if (key.scancode == SDL_SCANCODE_KP_PERIOD) {
    if (key.mod & KMOD_NUM) return false;
    out = Key::Del;
    return true;
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.sym == key.sym) {
      out = k.key;
      return true;
    }
  }
  return false;
}

// The control byte a terminal sends for Ctrl with this key's character.
int control_byte(int ch) {
  if (ch >= 'a' && ch <= 'z') return ch & 0x1F;
  switch (ch) {
    case ' ':
    case '2':
      return 0;
    case '6':
      return 0x1E;
    case '-':
      return 0x1F;
    case '[':
      return 0x1B;
    case '\\':
      return 0x1C;
    case ']':
      return 0x1D;
    default:
      // -1 rather than 0 marks a key without a control byte, since Ctrl-Space and Ctrl-2 really
      // give 0.
      return -1;
  }
}

KeyAction key_action(Stroke stroke) {
  KeyAction a;
  if (stroke.known()) {
    a.kind = KeyAction::Kind::Key;
    a.stroke = stroke;
  }
  return a;
}

// Code points of valid UTF-8; a broken sequence is skipped.
template <typename F>
void each_code_point(const char* utf8, F f) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s) {
    unsigned lead = *s++;
    // Counts the continuation bytes the lead byte promises; -1 is a stray continuation byte or an
    // impossible lead.
    int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) continue;
    // The mask strips the length bits: for C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives
    // U+00E9.
    uint32_t cp = more == 0 ? lead : lead & (0x3Fu >> more);
    bool ok = true;
    for (int i = 0; i < more; ++i) {
      // The closing zero fails this test too, so a cut-off sequence never reads past the string.
      // The offending byte is not consumed and is tried as the next lead.
      if ((*s & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = cp << 6 | (*s++ & 0x3Fu);
    }
    if (ok) f(cp);
  }
}

}  // namespace

KeyAction KeyTranslator::key_down(const SDL_Keysym& key, bool repeat) {
  const Uint16 mod = key.mod;
  const uint8_t flags = bios_flags(mod);
  drop_text_ = (mod & (kAltMods | kCtrlMods)) != 0;

  if (const KeypadKey* k = keypad_digit(key.scancode); k && (mod & kAltMods) && !(mod & kCtrlMods)) {
    alt_code_ = ((alt_code_ < 0 ? 0 : alt_code_) * 10 + k->digit) % 256;
    return {};
  }
  switch (key.sym) {
    case SDLK_LALT: case SDLK_RALT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_NUMLOCKCLEAR: case SDLK_CAPSLOCK: case SDLK_SCROLLLOCK: case SDLK_MODE:
      return {};
    default:
      break;
  }
  // Any other key ends an Alt code unfinished, as on the PC.
  alt_code_ = -1;

  // Alt with a key of the digit row is that key wherever the layout puts
  // its digit: the glyph sets' keys stay under the same fingers.
  if ((flags & pc::kAlt) && !(flags & pc::kCtrl)) {
    if (int ch = digit_row_key(key.scancode); ch > 0) {
      Stroke s = term::keys::alt_typed(static_cast<uint8_t>(ch));
      s.shift = flags;
      return key_action(s);
    }
  }

  Key named;
  if (named_key(key, named)) {
    // F10 alone steps the look; with Shift, Ctrl or Alt it is the editor's key.
    const bool plain_f10 = named == Key::F10 && !(flags & (pc::kShiftLeft | pc::kShiftRight | pc::kCtrl | pc::kAlt));
    if (plain_f10 || named == Key::F11 || named == Key::F12) {
      KeyAction a;
      if (!repeat) {
        a.kind = named == Key::F10   ? KeyAction::Kind::Look
                 : named == Key::F11 ? KeyAction::Kind::FullScreen
                                     : KeyAction::Kind::Strip;
      }
      return a;
    }
    if (named == Key::Ins && (flags & pc::kShiftLeft) && !(flags & (pc::kCtrl | pc::kAlt))) {
      KeyAction a;
      if (!repeat) a.kind = KeyAction::Kind::Paste;
      return a;
    }
    return key_action(term::keys::key_stroke(named, flags));
  }
  // A character key: its text comes as text input unless Ctrl or Alt is held.
  if (!(flags & (pc::kCtrl | pc::kAlt))) return {};
  if (key.sym < 0x20 || key.sym > 0x7E) return {};
  const auto ch = static_cast<uint8_t>(key.sym);
  if (flags & pc::kAlt) {
    Stroke s = term::keys::alt_typed(ch);
    s.shift = flags;
    return key_action(s);
  }
  int control = control_byte(ch);
  return control < 0 ? KeyAction{} : key_action(term::keys::control(static_cast<uint8_t>(control)));
}

Stroke KeyTranslator::key_up(const SDL_Keysym& key) {
  if (key.sym != SDLK_LALT && key.sym != SDLK_RALT) return {};
  int code = alt_code_;
  alt_code_ = -1;
  if (code <= 0) return {};
  return {static_cast<uint16_t>(code), 0};
}

void KeyTranslator::text(const char* utf8, std::vector<Stroke>& out) const {
  if (drop_text_) return;
  each_code_point(utf8, [&](uint32_t cp) {
    Stroke s;
    if (cp >= 0x20 && cp < 0x7F) {
      s = term::keys::typed(static_cast<uint8_t>(cp));
    } else if (cp >= 0x80) {
      // As the terminal maps a typed character back to CP437: scan code 0.
      int ch = vga::unicode_to_cp437(cp);
      if (ch > 0) s = {static_cast<uint16_t>(ch), 0};
    }
    if (s.known()) out.push_back(s);
  });
}

// The Alt release may go to the other window, so a code kept here would join digits typed later.
void KeyTranslator::focus_lost() {
  alt_code_ = -1;
  drop_text_ = false;
}

}  // namespace window
