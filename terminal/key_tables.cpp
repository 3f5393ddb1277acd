#include "terminal/key_tables.h"

#include <array>
#include <cstddef>

#include "pc/keyboard.h"

namespace term::keys {
namespace {

// Named keys: the word in each column.
struct Columns {
  uint16_t normal, shift, ctrl, alt;
};

constexpr Columns kKeyColumns[] = {
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    // The grey keys keep their word under Shift; the flag tells them apart.
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
};
static_assert(sizeof kKeyColumns / sizeof kKeyColumns[0] == static_cast<std::size_t>(Key::Esc) + 1);

// The character keys of a US keyboard: scan code, the character without and
// with Shift, and the words with Ctrl (0: none) and with Alt.
struct CharKey {
  uint8_t scan;
  char normal, shifted;
  uint16_t ctrl, alt;
};

constexpr CharKey kCharKeys[] = {
    {0x02, '1', '!', 0, 0x7800},      {0x03, '2', '@', 0x0300, 0x7900},
    {0x04, '3', '#', 0, 0x7A00},      {0x05, '4', '$', 0, 0x7B00},
    {0x06, '5', '%', 0, 0x7C00},      {0x07, '6', '^', 0x071E, 0x7D00},
    {0x08, '7', '&', 0, 0x7E00},      {0x09, '8', '*', 0, 0x7F00},
    {0x0A, '9', '(', 0, 0x8000},      {0x0B, '0', ')', 0, 0x8100},
    {0x0C, '-', '_', 0x0C1F, 0x8200}, {0x0D, '=', '+', 0, 0x8300},
    {0x10, 'q', 'Q', 0x1011, 0x1000}, {0x11, 'w', 'W', 0x1117, 0x1100},
    {0x12, 'e', 'E', 0x1205, 0x1200}, {0x13, 'r', 'R', 0x1312, 0x1300},
    {0x14, 't', 'T', 0x1414, 0x1400}, {0x15, 'y', 'Y', 0x1519, 0x1500},
    {0x16, 'u', 'U', 0x1615, 0x1600}, {0x17, 'i', 'I', 0x1709, 0x1700},
    {0x18, 'o', 'O', 0x180F, 0x1800}, {0x19, 'p', 'P', 0x1910, 0x1900},
    {0x1A, '[', '{', 0x1A1B, 0x1A00}, {0x1B, ']', '}', 0x1B1D, 0x1B00},
    {0x1E, 'a', 'A', 0x1E01, 0x1E00}, {0x1F, 's', 'S', 0x1F13, 0x1F00},
    {0x20, 'd', 'D', 0x2004, 0x2000}, {0x21, 'f', 'F', 0x2106, 0x2100},
    {0x22, 'g', 'G', 0x2207, 0x2200}, {0x23, 'h', 'H', 0x2308, 0x2300},
    {0x24, 'j', 'J', 0x240A, 0x2400}, {0x25, 'k', 'K', 0x250B, 0x2500},
    {0x26, 'l', 'L', 0x260C, 0x2600}, {0x27, ';', ':', 0, 0x2700},
    {0x28, '\'', '"', 0, 0x2800},     {0x29, '`', '~', 0, 0x2900},
    {0x2B, '\\', '|', 0x2B1C, 0x2B00}, {0x2C, 'z', 'Z', 0x2C1A, 0x2C00},
    {0x2D, 'x', 'X', 0x2D18, 0x2D00}, {0x2E, 'c', 'C', 0x2E03, 0x2E00},
    {0x2F, 'v', 'V', 0x2F16, 0x2F00}, {0x30, 'b', 'B', 0x3002, 0x3000},
    {0x31, 'n', 'N', 0x310E, 0x3100}, {0x32, 'm', 'M', 0x320D, 0x3200},
    {0x33, ',', '<', 0, 0x3300},      {0x34, '.', '>', 0, 0x3400},
    {0x35, '/', '?', 0, 0x3500},
    // Space is the same key word with Shift, Ctrl or Alt held.
    {0x39, ' ', ' ', 0x3920, 0x3920},
};

struct Lookup {
  std::array<Stroke, 128> typed{};
  std::array<Stroke, 128> alt{};
  std::array<Stroke, 32> control{};
};

constexpr Stroke column_stroke(Key key, uint8_t mods) {
  const Columns& c = kKeyColumns[static_cast<std::size_t>(key)];
  uint16_t word = (mods & pc::kAlt)                            ? c.alt
                  : (mods & pc::kCtrl)                         ? c.ctrl
                  : (mods & (pc::kShiftLeft | pc::kShiftRight)) ? c.shift
                                                               : c.normal;
  return {word, mods};
}

constexpr Lookup build_lookup() {
  Lookup t;
  for (const CharKey& k : kCharKeys) {
    auto normal = static_cast<uint8_t>(k.normal);
    auto shifted = static_cast<uint8_t>(k.shifted);
    if (shifted != normal) {
      t.typed[shifted] = {static_cast<uint16_t>(k.scan << 8 | shifted), pc::kShiftLeft};
      t.alt[shifted] = {k.alt, static_cast<uint8_t>(pc::kAlt | pc::kShiftLeft)};
    }
    t.typed[normal] = {static_cast<uint16_t>(k.scan << 8 | normal), 0};
    t.alt[normal] = {k.alt, pc::kAlt};
    // The keys whose Ctrl word carries a control character (not Space).
    if (k.ctrl != 0 && (k.ctrl & 0xFF) < 0x20) t.control[k.ctrl & 0xFF] = {k.ctrl, pc::kCtrl};
  }
  // The control bytes that are keys of their own, not Ctrl with a letter.
  t.control[0x08] = column_stroke(Key::Backspace, 0);
  t.control[0x09] = column_stroke(Key::Tab, 0);
  t.control[0x0D] = column_stroke(Key::Enter, 0);
  t.control[0x1B] = column_stroke(Key::Esc, 0);
  return t;
}

constexpr Lookup kLookup = build_lookup();

// A sequence's final byte (or number, for CSI code ~) and the key it names.
struct FinalKey {
  int code;
  Key key;
  uint8_t mods;
};

constexpr uint8_t kShift = pc::kShiftLeft;

constexpr FinalKey kTildeKeys[] = {
    // Home and End are 1 and 4 on the Linux console and VT220s, 7 and 8 on rxvt.
    {1, Key::Home, 0},   {2, Key::Ins, 0},    {3, Key::Del, 0},   {4, Key::End, 0},
    {5, Key::PgUp, 0},   {6, Key::PgDn, 0},   {7, Key::Home, 0},  {8, Key::End, 0},
    {11, Key::F1, 0},    {12, Key::F2, 0},    {13, Key::F3, 0},   {14, Key::F4, 0},
    {15, Key::F5, 0},    {17, Key::F6, 0},    {18, Key::F7, 0},   {19, Key::F8, 0},
    {20, Key::F9, 0},    {21, Key::F10, 0},   {23, Key::F11, 0},  {24, Key::F12, 0},
    // F13-F20: what rxvt and the Linux console send for Shift-F3 to Shift-F10
    // (their Shift-F1 and Shift-F2 come as F11 and F12).
    {25, Key::F3, kShift}, {26, Key::F4, kShift}, {28, Key::F5, kShift},
    {29, Key::F6, kShift}, {31, Key::F7, kShift}, {32, Key::F8, kShift},
    {33, Key::F9, kShift}, {34, Key::F10, kShift},
};

constexpr FinalKey kCsiFinalKeys[] = {
    {'A', Key::Up, 0},     {'B', Key::Down, 0},   {'C', Key::Right, 0}, {'D', Key::Left, 0},
    {'H', Key::Home, 0},   {'F', Key::End, 0},    {'P', Key::F1, 0},    {'Q', Key::F2, 0},
    {'R', Key::F3, 0},     {'S', Key::F4, 0},     {'Z', Key::Tab, kShift},
    // rxvt's Shift with the arrows.
    {'a', Key::Up, kShift}, {'b', Key::Down, kShift}, {'c', Key::Right, kShift},
    {'d', Key::Left, kShift},
};

constexpr FinalKey kSs3FinalKeys[] = {
    {'A', Key::Up, 0},       {'B', Key::Down, 0},       {'C', Key::Right, 0},
    {'D', Key::Left, 0},     {'H', Key::Home, 0},       {'F', Key::End, 0},
    {'P', Key::F1, 0},       {'Q', Key::F2, 0},         {'R', Key::F3, 0},
    {'S', Key::F4, 0},
    // rxvt's Ctrl with the arrows.
    {'a', Key::Up, pc::kCtrl}, {'b', Key::Down, pc::kCtrl}, {'c', Key::Right, pc::kCtrl},
    {'d', Key::Left, pc::kCtrl},
};

constexpr FinalKey kLinuxKeys[] = {
    {'A', Key::F1, 0}, {'B', Key::F2, 0}, {'C', Key::F3, 0}, {'D', Key::F4, 0}, {'E', Key::F5, 0},
};

template <std::size_t N>
bool find(const FinalKey (&table)[N], int code, Named& out) {
  for (const FinalKey& k : table) {
    if (k.code == code) {
      out = {k.key, k.mods};
      return true;
    }
  }
  return false;
}

}  // namespace

Stroke key_stroke(Key key, uint8_t mods) { return column_stroke(key, mods); }

Stroke typed(uint8_t ch) { return ch < 128 ? kLookup.typed[ch] : Stroke{}; }

Stroke alt_typed(uint8_t ch) { return ch < 128 ? kLookup.alt[ch] : Stroke{}; }

Stroke control(uint8_t byte) {
  if (byte == 0x7F) return column_stroke(Key::Backspace, 0);
  return byte < 32 ? kLookup.control[byte] : Stroke{};
}

bool tilde_key(int code, Named& out) { return find(kTildeKeys, code, out); }

bool csi_final_key(uint8_t final_byte, Named& out) { return find(kCsiFinalKeys, final_byte, out); }

bool ss3_final_key(uint8_t final_byte, Named& out) { return find(kSs3FinalKeys, final_byte, out); }

bool linux_key(uint8_t final_byte, Named& out) { return find(kLinuxKeys, final_byte, out); }

bool rxvt_suffix(uint8_t final_byte, uint8_t& mods) {
  switch (final_byte) {
    case '$': mods = kShift; return true;
    case '^': mods = pc::kCtrl; return true;
    case '@': mods = pc::kCtrl | kShift; return true;
    default: return false;
  }
}

bool xterm_modifiers(int param, uint8_t& mods) {
  // Bits above Ctrl (Meta, and the lock keys some terminals add) are ignored.
  if (param < 1 || param > 256) return false;
  int bits = param - 1;
  mods = 0;
  if (bits & 1) mods |= kShift;
  if (bits & 2) mods |= pc::kAlt;
  if (bits & 4) mods |= pc::kCtrl;
  return true;
}

}  // namespace term::keys
