// SDL's keys and text give the very key words, with the very shift flags,
// that the terminal's decoder gives for the same keys at a terminal.
#include "window/key_translation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "terminal/decoder.h"
#include "window/clipboard_paste.h"

namespace {

using term::keys::Stroke;
using window::KeyAction;
using window::KeyTranslator;

// A scan code given by the caller wins; otherwise SDL looks up the one that its current layout has
// for the key. The keypad rows name theirs, and a row with an unknown key keeps an unknown scan
// code.
SDL_Keysym keysym(SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym k{};
  k.sym = sym;
  k.mod = mod;
  k.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(sym);
  return k;
}

// What the terminal's decoder makes of these bytes.
std::vector<Stroke> from_terminal(const std::string& bytes) {
  term::Decoder d;
  d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // A lone ESC may also be the start of a longer sequence. Flushing tells the decoder that nothing
  // more follows, so that the Esc row gets its key.
  d.flush();
  std::vector<Stroke> out;
  term::InputEvent e;
  while (d.next(e)) out.push_back({e.key, e.shift});
  return out;
}

// One press as SDL delivers it: the key, then (for a character) its text.
std::vector<Stroke> from_window(KeyTranslator& t, const SDL_Keysym& k, const char* text) {
  std::vector<Stroke> out;
  // A plain character gives no stroke here, its word comes from the text. A key such as F1 or
  // Alt-Z gives its stroke at once. Both go into one list, so a press counted twice shows up as
  // two words.
  KeyAction a = t.key_down(k, false);
  if (a.kind == KeyAction::Kind::Key) out.push_back(a.stroke);
  if (text) t.text(text, out);
  return out;
}

// One press told twice: as SDL reports it, by key, modifiers and text, and as the bytes a terminal
// sends. No row spells out a key word, because the terminal's decoder supplies the expected one.
struct SameKey {
  const char* name;
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;  // what SDL types for the press (null: nothing)
  const char* terminal;  // what a terminal sends for it
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  friend void PrintTo(const SameKey& c, std::ostream* os) { *os << c.name; }
};

// Some Ctrl and Alt rows carry a text as well, which must not add a second word. In the terminal's
// sequences the number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl:
// Ctrl-Alt-Down has 7. The literal for Alt-1 is split, or the hex escape would take in the digit.
const SameKey kSameKeys[] = {
    {"Letter", SDLK_a, KMOD_NONE, "a", "a"},
    {"ShiftedLetter", SDLK_q, KMOD_LSHIFT, "Q", "Q"},
    {"RightShiftedLetter", SDLK_q, KMOD_RSHIFT, "Q", "Q"},
    {"CapsLockLetter", SDLK_q, KMOD_CAPS, "Q", "Q"},
    {"Digit", SDLK_7, KMOD_NONE, "7", "7"},
    {"ShiftedDigit", SDLK_1, KMOD_LSHIFT, "!", "!"},
    {"Space", SDLK_SPACE, KMOD_NONE, " ", " "},
    {"Punctuation", SDLK_SLASH, KMOD_LSHIFT, "?", "?"},
    {"CtrlLetter", SDLK_b, KMOD_LCTRL, "b", "\x02"},
    {"CtrlShiftLetter", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, "Z", "\x1a"},
    {"RightCtrlK", SDLK_k, KMOD_RCTRL, nullptr, "\x0b"},
    {"CtrlS", SDLK_s, KMOD_LCTRL, nullptr, "\x13"},
    {"CtrlC", SDLK_c, KMOD_LCTRL, nullptr, "\x03"},
    {"CtrlSpace", SDLK_SPACE, KMOD_LCTRL, " ", ""},  // NUL: see below
    {"CtrlBackslash", SDLK_BACKSLASH, KMOD_LCTRL, nullptr, "\x1c"},
    {"AltLetter", SDLK_z, KMOD_LALT, "z", "\x1bz"},
    {"AltShiftLetter", SDLK_s, KMOD_LALT | KMOD_LSHIFT, "S", "\x1bS"},
    {"RightAltLetter", SDLK_h, KMOD_RALT, "h", "\x1bh"},
    {"AltDigit", SDLK_1, KMOD_LALT, "1", "\x1b" "1"},
    {"Enter", SDLK_RETURN, KMOD_NONE, nullptr, "\r"},
    {"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, nullptr, "\r"},
    {"Tab", SDLK_TAB, KMOD_NONE, nullptr, "\t"},
    {"ShiftTab", SDLK_TAB, KMOD_LSHIFT, nullptr, "\x1b[Z"},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, nullptr, "\x7f"},
    {"Esc", SDLK_ESCAPE, KMOD_NONE, nullptr, "\x1b"},
    {"F1", SDLK_F1, KMOD_NONE, nullptr, "\x1bOP"},
    {"F2", SDLK_F2, KMOD_NONE, nullptr, "\x1bOQ"},
    {"F5", SDLK_F5, KMOD_NONE, nullptr, "\x1b[15~"},
    {"F9", SDLK_F9, KMOD_NONE, nullptr, "\x1b[20~"},
    {"ShiftF2", SDLK_F2, KMOD_LSHIFT, nullptr, "\x1b[1;2Q"},
    {"CtrlF3", SDLK_F3, KMOD_LCTRL, nullptr, "\x1b[1;5R"},
    {"AltF10", SDLK_F10, KMOD_LALT, nullptr, "\x1b[21;3~"},
    {"Up", SDLK_UP, KMOD_NONE, nullptr, "\x1b[A"},
    {"CtrlUp", SDLK_UP, KMOD_LCTRL, nullptr, "\x1b[1;5A"},
    {"ShiftRight", SDLK_RIGHT, KMOD_LSHIFT, nullptr, "\x1b[1;2C"},
    {"AltLeft", SDLK_LEFT, KMOD_LALT, nullptr, "\x1b[1;3D"},
    {"CtrlAltDown", SDLK_DOWN, KMOD_LCTRL | KMOD_LALT, nullptr, "\x1b[1;7B"},
    {"Home", SDLK_HOME, KMOD_NONE, nullptr, "\x1b[H"},
    {"CtrlHome", SDLK_HOME, KMOD_LCTRL, nullptr, "\x1b[1;5H"},
    {"End", SDLK_END, KMOD_NONE, nullptr, "\x1b[F"},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, nullptr, "\x1b[5~"},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, nullptr, "\x1b[6~"},
    {"Insert", SDLK_INSERT, KMOD_NONE, nullptr, "\x1b[2~"},
    {"Delete", SDLK_DELETE, KMOD_NONE, nullptr, "\x1b[3~"},
    {"CtrlDelete", SDLK_DELETE, KMOD_LCTRL, nullptr, "\x1b[3;5~"},
    {"KeypadUpWithoutNumLock", SDLK_KP_8, KMOD_NONE, nullptr, "\x1b[A", SDL_SCANCODE_KP_8},
    {"KeypadDigitWithNumLock", SDLK_KP_8, KMOD_NUM, "8", "8", SDL_SCANCODE_KP_8},
    {"KeypadDeleteWithoutNumLock", SDLK_KP_PERIOD, KMOD_NONE, nullptr, "\x1b[3~", SDL_SCANCODE_KP_PERIOD},
    {"AccentedLetter", SDLK_UNKNOWN, KMOD_NONE, "\xc3\xa9", "\xc3\xa9"},
    {"ShadeFromAnotherLayout", SDLK_UNKNOWN, KMOD_NONE, "\xe2\x96\x91", "\xe2\x96\x91"},
    {"NoCp437Glyph", SDLK_UNKNOWN, KMOD_NONE, "\xe2\x82\xac", "\xe2\x82\xac"},
};

class SameAsTheTerminal : public ::testing::TestWithParam<SameKey> {};

TEST_P(SameAsTheTerminal, OneKeyWordWithTheSameFlags) {
  const SameKey& c = GetParam();
  // The Ctrl-Space row needs its NUL.
  std::string terminal = std::string(c.name) == "CtrlSpace" ? std::string("\0", 1) : std::string(c.terminal);
  // A new translator for each row, since it remembers modifiers and Alt digits from one call to
  // the next.
  KeyTranslator t;
  std::vector<Stroke> got = from_window(t, keysym(c.sym, c.mod, c.scancode), c.text);
  std::vector<Stroke> want = from_terminal(terminal);
  // The sizes are asserted before the first elements are read, and where both lists are empty
  // there is nothing to compare.
  ASSERT_LE(want.size(), 1u);
  ASSERT_EQ(got.size(), want.size()) << "a press gives one word, or none where the terminal gives none";
  if (!want.empty()) {
    EXPECT_EQ(got[0].word, want[0].word) << std::hex << got[0].word << " " << want[0].word;
    EXPECT_EQ(got[0].shift, want[0].shift);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SameAsTheTerminal, ::testing::ValuesIn(kSameKeys),
                         [](const auto& p) { return std::string(p.param.name); });

// text gets no modifiers of its own, so the translator has to remember from the key_down before it
// whether Ctrl or Alt was held. That is why the order of the calls matters: key first, then its
// text.
TEST(KeyTranslation, TextWhileCtrlOrAltIsHeldIsDropped) {
  KeyTranslator t;
  std::vector<Stroke> out;
  EXPECT_EQ(t.key_down(keysym(SDLK_z, KMOD_LALT), false).kind, KeyAction::Kind::Key);
  t.text("z", out);
  EXPECT_TRUE(out.empty()) << "Alt-Z is one word, never a typed z besides";
  t.key_down(keysym(SDLK_x, KMOD_LCTRL), false);
  t.text("x", out);
  EXPECT_TRUE(out.empty());
  // The next plain key's text is typed again.
  EXPECT_EQ(t.key_down(keysym(SDLK_x, KMOD_NONE), false).kind, KeyAction::Kind::None);
  t.text("x", out);
  ASSERT_EQ(out.size(), 1u);
  // Scan code 0x2D in the high byte and the ASCII x, 0x78, in the low one. text was given only the
  // character, so the scan code is found from that.
  EXPECT_EQ(out[0].word, 0x2D78);
}

// Alt with the digit row is read by the key's place, whatever the layout
// makes of it: on a French layout the 1 key gives '&', and Alt with it is
// still Alt-1.
TEST(KeyTranslation, AltWithTheDigitRowIsTheKeyByItsPlace) {
  // sym and scancode disagree on purpose in most rows; the word must follow scancode.
  struct Place {
    SDL_Keycode sym;  // what the layout makes of the key
    SDL_Scancode scancode;
    uint16_t word;  // the BIOS's Alt word
  };
  // The words run on along the row of keys: 0x78 in the high byte for the 1, 0x79 for the 2, up to
  // 0x81 for the 0, then 0x82 and 0x83 for the two keys after it. The low byte is 0, as there is
  // no character. The last row is a layout where key and place agree.
  for (const Place& p : {Place{'&', SDL_SCANCODE_1, 0x7800}, Place{0xE9, SDL_SCANCODE_2, 0x7900},
                         Place{0xE0, SDL_SCANCODE_0, 0x8100}, Place{')', SDL_SCANCODE_MINUS, 0x8200},
                         Place{'=', SDL_SCANCODE_EQUALS, 0x8300}, Place{'1', SDL_SCANCODE_1, 0x7800}}) {
    KeyTranslator t;
    KeyAction a = t.key_down(keysym(p.sym, KMOD_LALT, p.scancode), false);
    ASSERT_EQ(a.kind, KeyAction::Kind::Key) << p.scancode;
    EXPECT_EQ(a.stroke.word, p.word) << p.scancode;
    EXPECT_TRUE(a.stroke.shift & pc::kAlt);
  }
}

TEST(KeyTranslation, HeldKeysRepeat) {
  KeyTranslator t;
  for (int i = 0; i < 3; ++i) {
    // The first press is no repeat, the next two are, and all three must give the same word.
    KeyAction a = t.key_down(keysym(SDLK_LEFT, KMOD_NONE), i > 0);
    ASSERT_EQ(a.kind, KeyAction::Kind::Key);
    EXPECT_EQ(a.stroke.word, 0x4B00);
  }
  std::vector<Stroke> out;
  // For a character the repeat shows in its text: this key_down is marked as a repeat, and the
  // text after it still types one k.
  t.key_down(keysym(SDLK_k, KMOD_NONE), true);
  t.text("k", out);
  EXPECT_EQ(out.size(), 1u);
}

TEST(KeyTranslation, F11F12AndShiftInsertAreTheWindowsOwn) {
  KeyTranslator t;
  EXPECT_EQ(t.key_down(keysym(SDLK_F11, KMOD_NONE), false).kind, KeyAction::Kind::FullScreen);
  EXPECT_EQ(t.key_down(keysym(SDLK_F11, KMOD_LSHIFT), false).kind, KeyAction::Kind::FullScreen);
  // A repeat gives None, not Key, so a held F11 does not reach the program as a key word either.
  EXPECT_EQ(t.key_down(keysym(SDLK_F11, KMOD_NONE), true).kind, KeyAction::Kind::None)
      << "holding F11 does not flip the window back and forth";
  EXPECT_EQ(t.key_down(keysym(SDLK_F12, KMOD_NONE), false).kind, KeyAction::Kind::Strip);
  EXPECT_EQ(t.key_down(keysym(SDLK_F12, KMOD_LCTRL), false).kind, KeyAction::Kind::Strip);
  EXPECT_EQ(t.key_down(keysym(SDLK_F12, KMOD_NONE), true).kind, KeyAction::Kind::None)
      << "holding F12 does not flip the strip";
  EXPECT_EQ(t.key_down(keysym(SDLK_INSERT, KMOD_LSHIFT), false).kind, KeyAction::Kind::Paste);
  EXPECT_EQ(t.key_down(keysym(SDLK_INSERT, KMOD_RSHIFT), false).kind, KeyAction::Kind::Paste);
  // A held Shift-Insert pastes once; the clipboard would otherwise go in again with every repeat.
  EXPECT_EQ(t.key_down(keysym(SDLK_INSERT, KMOD_LSHIFT), true).kind, KeyAction::Kind::None);
  KeyAction plain = t.key_down(keysym(SDLK_INSERT, KMOD_NONE), false);
  EXPECT_EQ(plain.kind, KeyAction::Kind::Key);
  EXPECT_EQ(plain.stroke.word, 0x5200);
  // With Ctrl held as well it is no longer the paste key and goes through as an ordinary key.
  EXPECT_EQ(t.key_down(keysym(SDLK_INSERT, KMOD_LSHIFT | KMOD_LCTRL), false).kind, KeyAction::Kind::Key);
}

// digits are the keypad keys pressed in turn while Alt is held, and word is what letting go of Alt
// gives.
struct AltCode {
  const char* name;
  std::vector<int> digits;
  uint16_t word;  // 0: none
  friend void PrintTo(const AltCode& c, std::ostream* os) { *os << c.name; }
};

// The number is taken modulo 256: 300 - 256 = 44. Leading zeros add nothing, so 0065 is 65. A
// typed 0 gives the same word as no digits at all, so code 0 cannot be entered this way.
const AltCode kAltCodes[] = {
    {"FullBlock", {2, 1, 9}, 219},
    {"OneDigit", {7}, 7},
    {"Mod256", {3, 0, 0}, 44},
    {"LeadingZeros", {0, 0, 6, 5}, 65},
    {"ZeroGivesNothing", {0}, 0},
    {"NoDigits", {}, 0},
};

class AltKeypad : public ::testing::TestWithParam<AltCode> {};

// The digits only gather while Alt is down: no key_down may give an action, and the code comes out
// as the stroke that key_up returns for Alt itself.
TEST_P(AltKeypad, GivesTheCodeWhenAltIsLetGo) {
  const AltCode& c = GetParam();
  // Both tables are indexed by the digit. SDL numbers the keypad scan codes from 1 to 9 with 0
  // after them, so adding the digit to the code of the 0 key would give wrong keys.
  static constexpr SDL_Scancode kPad[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                          SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                          SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
  static constexpr SDL_Keycode kPadKeys[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                             SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
  // Num Lock must make no difference: with Alt held the keypad gives digits even when it would
  // otherwise move the cursor.
  for (Uint16 numlock : {Uint16{KMOD_NONE}, Uint16{KMOD_NUM}}) {
    KeyTranslator t;
    std::vector<Stroke> typed;
    EXPECT_EQ(t.key_down(keysym(SDLK_LALT, KMOD_LALT | numlock), false).kind, KeyAction::Kind::None);
    for (int d : c.digits) {
      EXPECT_EQ(t.key_down(keysym(kPadKeys[d], KMOD_LALT | numlock, kPad[d]), false).kind, KeyAction::Kind::None);
      // SDL may deliver the digit as text too. It is handed in here to show that it is dropped
      // while Alt is held.
      t.text(std::to_string(d).c_str(), typed);
      t.key_up(keysym(kPadKeys[d], KMOD_LALT | numlock, kPad[d]));
    }
    EXPECT_TRUE(typed.empty()) << "no digit is typed on the way";
    // The modifiers no longer include Alt, as SDL reports the state after the release. The
    // translator has to know the key by itself.
    Stroke s = t.key_up(keysym(SDLK_LALT, numlock));
    EXPECT_EQ(s.word, c.word);
    EXPECT_EQ(s.shift, 0) << "scan code 0, no Ctrl flag";
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, AltKeypad, ::testing::ValuesIn(kAltCodes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KeyTranslation, AnotherKeyEndsAnAltCode) {
  KeyTranslator t;
  // Leaves a 6 waiting for the release of Alt. The x that follows throws it away, so letting go of
  // Alt gives no word.
  t.key_down(keysym(SDLK_KP_6, KMOD_RALT, SDL_SCANCODE_KP_6), false);
  KeyAction x = t.key_down(keysym(SDLK_x, KMOD_RALT), false);
  EXPECT_EQ(x.stroke.word, 0x2D00) << "Alt-X as ever";
  EXPECT_EQ(t.key_up(keysym(SDLK_RALT, KMOD_NONE)).word, 0);
  t.key_down(keysym(SDLK_KP_6, KMOD_LALT, SDL_SCANCODE_KP_6), false);
  // The 6 is waiting again, but losing the focus clears it: a later release must not type a code
  // that was begun before.
  t.focus_lost();
  EXPECT_EQ(t.key_up(keysym(SDLK_LALT, KMOD_NONE)).word, 0) << "Alt let go in another window";
}

// The same text goes both ways: straight to paste_events, and through the terminal's decoder
// between the markers of a bracketed paste. The carriage return and line feed make one Enter, the
// lone line feed another, the three bytes of the shade make one key, and the 0x01 gives nothing,
// which leaves ten events.
TEST(ClipboardPaste, TheTerminalsBracketedPasteWordsAndMarks) {
  const std::string text = "Ab\r\ncd\n\tx\xe2\x96\x91\x01y";
  std::vector<term::InputEvent> got = window::paste_events(text);
  term::Decoder d;
  std::string bytes = "\x1b[200~" + text + "\x1b[201~";
  d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::vector<term::InputEvent> want;
  term::InputEvent e;
  while (d.next(e)) want.push_back(e);
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(got.size(), 10u) << "A b Enter c d Enter Tab x shade y";
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key) << i;
    EXPECT_EQ(got[i].shift, 0) << "pasted text carries no shift keys";
    // Only the first event carries the start mark, so that the beginning of a paste can be told
    // from the rest of it.
    EXPECT_EQ(got[i].paste, i == 0 ? pc::kPasted | pc::kPasteStart : pc::kPasted) << i;
  }
  // The light shade is 0xB0 in code page 437. The high byte is 0, as no key has this character.
  EXPECT_EQ(got[8].key, 0xB0);
}

// The text holds the terminal's own end marker and the sequence for F1. Without their ESC bytes
// both are plain characters: one for the a, five for the marker and two for O and P, eight in all.
TEST(ClipboardPaste, AnEndMarkerInTheTextCannotEndThePasteEarly) {
  std::vector<term::InputEvent> got = window::paste_events("a\x1b[201~\x1bOP");
  // ESC is dropped: what follows it is typed as text.
  ASSERT_EQ(got.size(), 8u) << "a [ 2 0 1 ~ O P";
  for (const auto& e : got) EXPECT_TRUE(e.paste & pc::kPasted);
  // Only the low byte, the character, is compared; the high byte is left out of the test.
  EXPECT_EQ(got[1].key & 0xFF, '[');
  EXPECT_EQ(got.back().key & 0xFF, 'P');
}

}  // namespace
