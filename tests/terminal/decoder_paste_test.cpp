// Bracketed paste in the decoder: every key given inside one is marked as
// pasted, the first also as the start of its paste; keys outside carry no
// mark; however the bytes are cut, the same events come out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "terminal/decoder.h"
#include "tests/terminal/input_events.h"

namespace {

using term::Decoder;
using term::InputEvent;
using Kind = InputEvent::Kind;

constexpr uint8_t kStart = pc::kPasted | pc::kPasteStart;

struct Key {
  uint16_t word;
  uint8_t paste;
  bool operator==(const Key&) const = default;
};

void PrintTo(const Key& k, std::ostream* os) {
  char text[48];
  std::snprintf(text, sizeof text, "%04X%s", k.word,
                k.paste == 0 ? "" : k.paste == pc::kPasted ? " pasted" : k.paste == kStart ? " paste start" : " bad mark");
  *os << text;
}

Key typed(uint16_t word) { return {word, 0}; }
Key first(uint16_t word) { return {word, kStart}; }
Key pasted(uint16_t word) { return {word, pc::kPasted}; }

// The bytes cut after each offset in cuts, events taken between pieces;
// then the timer runs out. Mouse events show as word 0xFFFF.
std::vector<Key> decode(const std::string& bytes, const std::vector<size_t>& cuts = {}) {
  std::vector<Key> out;
  for (const InputEvent& e : events::decode(bytes, cuts)) {
    if (e.kind == Kind::Key) {
      EXPECT_EQ(e.shift & ~(pc::kShiftLeft | pc::kCtrl | pc::kAlt), 0);
      out.push_back({e.key, e.paste});
    } else {
      EXPECT_EQ(e.paste, 0) << "a mouse event is never pasted";
      out.push_back({0xFFFF, e.paste});
    }
  }
  return out;
}

std::string paste(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> expected;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> kCases = {
      {"text with an arrow", paste("arrow \u2190 you"),
       {first(0x1E61), pasted(0x1372), pasted(0x1372), pasted(0x186F), pasted(0x1177), pasted(0x3920),
        pasted(0x001B), pasted(0x3920), pasted(0x1579), pasted(0x186F), pasted(0x1675)}},
      // The glyphs of the command characters, scan code 0 like every
      // character mapped back to CP437.
      {"command glyphs", paste("\u263B\u2665\u2666\u25D8\u2642\u00B6\u2190\u266A\u25D9\u25CB"),
       {first(0x0002), pasted(0x0003), pasted(0x0004), pasted(0x0008), pasted(0x000B), pasted(0x0014),
        pasted(0x001B), pasted(0x000D), pasted(0x000A), pasted(0x0009)}},
      {"the same glyphs typed", "\u263B\u2190\u266A", {typed(0x0002), typed(0x001B), typed(0x000D)}},
      {"line breaks and Tab", paste("a\r\nb\rc\nd\t"),
       {first(0x1E61), pasted(0x1C0D), pasted(0x3062), pasted(0x1C0D), pasted(0x2E63), pasted(0x1C0D),
        pasted(0x2064), pasted(0x0F09)}},
      {"a line break first", paste("\r\nx"), {first(0x1C0D), pasted(0x2D78)}},
      // Raw control bytes, an arrow key and a character CP437 lacks give
      // nothing; an ESC goes, the x after it is text.
      {"dropped bytes before the first key", paste("\x01\x7f\x1b[A\xe2\x82\xac\x1bx" "b"),
       {first(0x2D78), pasted(0x3062)}},
      {"two pastes back to back", paste("ab") + paste("cd"),
       {first(0x1E61), pasted(0x3062), first(0x2E63), pasted(0x2064)}},
      {"an empty paste gives no start", paste("") + paste("x"), {first(0x2D78)}},
      {"typed keys around a paste", "q" + paste("a") + "b\x1b[A\x02",
       {typed(0x1071), first(0x1E61), typed(0x3062), typed(0x4800), {0x3002, 0}}},
      {"a mouse report inside is dropped", paste("a\x1b[<0;5;5Mb") + "\x1b[<0;5;5M",
       {first(0x1E61), pasted(0x3062), typed(0xFFFF)}},
      {"a start marker inside a paste starts nothing", paste("a\x1b[200~b"), {first(0x1E61), pasted(0x3062)}},
  };
  return kCases;
}

TEST(DecoderPaste, KeysInsideAreMarkedTheFirstAsTheStart) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.expected);
  }
}

TEST(DecoderPaste, EverySplitGivesTheSameEvents) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> every;
    for (size_t at = 1; at < c.bytes.size(); ++at) {
      every.push_back(at);
      ASSERT_EQ(decode(c.bytes, {at}), c.expected) << "cut at " << at;
    }
    EXPECT_EQ(decode(c.bytes, every), c.expected) << "byte by byte";
  }
}

// A lone ESC inside a paste when the timer runs out is pasted text or the
// start of a cut end marker: never the Esc key. The paste is over then.
TEST(DecoderPaste, AnEscHeldAtTheTimerInsideAPasteIsNoEsc) {
  Decoder d;
  const std::string bytes = "\x1b[200~a\x1b";
  d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  d.flush();
  EXPECT_FALSE(d.holding());
  d.push(reinterpret_cast<const uint8_t*>("b"), 1);
  std::vector<Key> out;
  InputEvent e;
  while (d.next(e)) out.push_back({e.key, e.paste});
  EXPECT_EQ(out, (std::vector<Key>{first(0x1E61), typed(0x3062)}));
  // Outside a paste the same ESC is the Esc key, unmarked.
  EXPECT_EQ(decode("\x1b"), std::vector<Key>{typed(0x011B)});
}

}  // namespace
