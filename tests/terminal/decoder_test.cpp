// The input decoder: terminal bytes in, key words and mouse events out.
#include "terminal/decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "tests/terminal/input_events.h"

namespace {

using term::Decoder;
using term::InputEvent;
using term::MouseButton;
using Kind = InputEvent::Kind;

// Single bits that the expected events OR together, as in C | S for ESC [1;6A.
constexpr uint8_t S = pc::kShiftLeft;
constexpr uint8_t C = pc::kCtrl;
constexpr uint8_t A = pc::kAlt;

// Events as text, so a failure shows what came out.
std::string describe(const InputEvent& e) {
  // Indexed by the numeric value of MouseButton, so the order here has to follow that enum.
  static const char* const kButtons[] = {"left", "right", "middle", "none", "wheel"};
  char text[64];
  switch (e.kind) {
    case Kind::Key:
      std::snprintf(text, sizeof text, "key %04X/%X%s", e.key, e.shift,
                    e.paste == 0                                ? ""
                    : e.paste == pc::kPasted                    ? " pasted"
                    : e.paste == (pc::kPasted | pc::kPasteStart) ? " paste start"
                                                                : " bad paste mark");
      break;
    case Kind::MousePress:
    case Kind::MouseRelease:
    case Kind::MouseMove: {
      const char* kind = e.kind == Kind::MousePress ? "press" : e.kind == Kind::MouseRelease ? "release" : "move";
      // Shift and paste are left out of the mouse text, so tests that compare through describe
      // look only at kind, button and position for mouse events.
      std::snprintf(text, sizeof text, "%s %s %d,%d", kind, kButtons[static_cast<int>(e.button)], e.col, e.row);
      break;
    }
  }
  return text;
}

// An empty list gives an empty string, which TimerDropsAPartialSequence compares against to show
// that no event came out.
std::string describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (!out.empty()) out += ", ";
    out += describe(e);
  }
  return out;
}

using events::key;
using events::mouse;
using events::pasted;

InputEvent press(MouseButton b, int col, int row) { return mouse(Kind::MousePress, b, col, row); }
// X10 and 1015 releases carry button code 3, which names no button, so their rows expect None
// (1015 sends 35, and 35 - 32 = 3). SGR marks a release by its final m and keeps the button.
InputEvent release(MouseButton b, int col, int row) { return mouse(Kind::MouseRelease, b, col, row); }
// In SGR and X10 reports 32 is added to the button code for motion: 32 is a move with the left
// button, 34 = 32 + 2 with the right, 35 = 32 + 3 with none.
InputEvent move(MouseButton b, int col, int row) { return mouse(Kind::MouseMove, b, col, row); }

// A literal passed here becomes a std::string and ends at its first NUL, so a zero byte needs a
// string built with an explicit length.
void push(Decoder& d, const std::string& bytes) {
  d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Takes out whatever is queued at this moment; bytes the decoder still holds back show up only
// after more input or a flush.
std::vector<InputEvent> drain(Decoder& d) {
  std::vector<InputEvent> out;
  InputEvent e;
  while (d.next(e)) out.push_back(e);
  return out;
}

// All at once, then the escape timer runs out; or cut at the given offsets.
using events::decode;

// Cuts at 1 to size - 1 make every piece one byte long. A single byte gives no cuts and goes in
// whole.
std::vector<InputEvent> decode_bytewise(const std::string& bytes) {
  std::vector<size_t> cuts;
  for (size_t i = 1; i < bytes.size(); ++i) cuts.push_back(i);
  return decode(bytes, cuts);
}

// Each value is sent as one byte, 32 higher: x10(0, 10, 5) ends in bytes 32, 42, 37. The largest
// position is therefore 223, sent as 255, and a position of -5 becomes 27, a raw ESC inside the
// report.
std::string x10(int b, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(b + 32) + static_cast<char>(col + 32) +
         static_cast<char>(row + 32);
}

struct Case {
  const char* name;
  // A std::string rather than a C string, because the Ctrl-@ case is a single NUL byte.
  std::string bytes;
  std::vector<InputEvent> expected;
};

// The table is shared by the whole-input test and the split test, so a new row is checked in both
// ways. In a key word the high byte is the scan code and the low byte the character: 0x1E61 is
// scan code 1E with 'a'. Many rows end in a plain x, expected as 0x2D78, to show that the sequence
// before it was swallowed exactly, neither leaking bytes nor eating the next key.
const std::vector<Case>& cases() {
  // Literals are split, as in "\x1b" "c", where the next character is a hex digit, since the
  // compiler would otherwise read it into the escape. In the modified keys the second parameter is
  // 1 plus a sum of Shift 1, Alt 2 and Ctrl 4: 6 is 1 + 5, so Ctrl and Shift, and 8 is all three.
  // One word must be picked for a combination, and Alt wins over Ctrl, which wins over Shift: 1;7A
  // expects the Alt word 0x9800, 1;6A the Ctrl word 0x8D00. The shift field still reports every
  // modifier.
  static const std::vector<Case> kCases = {
      // Typed characters with their US-keyboard scan codes.
      {"letter", "a", {key(0x1E61)}},
      {"capital", "A", {key(0x1E41, S)}},
      {"space", " ", {key(0x3920)}},
      {"digit", "1", {key(0x0231)}},
      {"shifted digit", "!", {key(0x0221, S)}},
      {"tilde", "~", {key(0x297E, S)}},
      {"punctuation", "z/\\", {key(0x2C7A), key(0x352F), key(0x2B5C)}},
      // Control bytes.
      {"DEL", "\x7f", {key(0x0E08)}},
      {"BS", "\x08", {key(0x0E08)}},
      {"CR", "\r", {key(0x1C0D)}},
      {"Tab", "\t", {key(0x0F09)}},
      {"LF", "\n", {key(0x240A, C)}},
      {"Ctrl letters", "\x01\x02\x03\x04\x0b\x14\x1a",
       {key(0x1E01, C), key(0x3002, C), key(0x2E03, C), key(0x2004, C), key(0x250B, C),
        key(0x1414, C), key(0x2C1A, C)}},
      {"Ctrl-@", std::string(1, '\0'), {key(0x0300, C)}},
      {"Ctrl punctuation", "\x1c\x1d\x1e\x1f",
       {key(0x2B1C, C), key(0x1B1D, C), key(0x071E, C), key(0x0C1F, C)}},
      // UTF-8 back to CP437, scan code 0.
      {"e acute", "\xc3\xa9", {key(0x0082)}},
      {"box drawing", "\xe2\x94\x80\xe2\x96\x88", {key(0x00C4), key(0x00DB)}},
      {"smiley picture", "\xe2\x98\xba", {key(0x0001)}},
      {"no CP437 glyph", "\xe2\x82\xac" "a", {key(0x1E61)}},
      {"four bytes", "\xf0\x9f\x98\x80" "a", {key(0x1E61)}},
      {"cut two-byte", "\xc3" "a", {key(0x1E61)}},
      {"cut three-byte", "\xe2\x94" "a", {key(0x1E61)}},
      {"stray continuation", "\x80\xbf" "a", {key(0x1E61)}},
      {"overlong", "\xc0\xaf\xe0\x80\xaf" "a", {key(0x1E61)}},
      {"surrogate", "\xed\xa0\x80" "a", {key(0x1E61)}},
      {"above U+10FFFF", "\xf4\x90\x80\x80\xf5\x80" "a", {key(0x1E61)}},
      {"cut before a sequence", "\xe2\x94\x1b[A", {key(0x4800)}},
      // ESC and Alt.
      {"lone ESC", "\x1b", {key(0x011B)}},
      {"Alt letters", "\x1bs\x1bh\x1bl\x1b" "c\x1bv",
       {key(0x1F00, A), key(0x2300, A), key(0x2600, A), key(0x2E00, A), key(0x2F00, A)}},
      {"Alt digits", "\x1b" "1\x1b" "0\x1b=", {key(0x7800, A), key(0x8100, A), key(0x8300, A)}},
      {"Alt shifted", "\x1bS\x1b!", {key(0x1F00, A | S), key(0x7800, A | S)}},
      {"ESC ESC", "\x1b\x1b", {key(0x011B), key(0x011B)}},
      {"ESC ESC letter", "\x1b\x1bs", {key(0x011B), key(0x1F00, A)}},
      {"ESC control", "\x1b\x01\x1b\r", {key(0x011B), key(0x1E01, C), key(0x011B), key(0x1C0D)}},
      {"ESC UTF-8", "\x1b\xc3\xa9", {key(0x011B), key(0x0082)}},
      // Function keys in every form.
      {"SS3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00)}},
      {"VT220 F1-F6", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~",
       {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00), key(0x3F00), key(0x4000)}},
      {"VT220 F7-F12", "\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {key(0x4100), key(0x4200), key(0x4300), key(0x4400), key(0x8500), key(0x8600)}},
      {"Linux F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00), key(0x3F00)}},
      {"xterm modified F keys", "\x1b[1;2P\x1b[1;5Q\x1b[1;3S\x1b[15;5~\x1b[24;3~\x1b[23;2~\x1b[20;2~",
       {key(0x5400, S), key(0x5F00, C), key(0x6B00, A), key(0x6200, C), key(0x8C00, A),
        key(0x8700, S), key(0x5C00, S)}},
      {"SS3 old modifiers", "\x1bO2P\x1bO1;5R\x1bO5A", {key(0x5400, S), key(0x6000, C), key(0x8D00, C)}},
      {"rxvt F keys", "\x1b[25~\x1b[34~\x1b[11^\x1b[23$",
       {key(0x5600, S), key(0x5D00, S), key(0x5E00, C), key(0x8700, S)}},
      // Cursor keys.
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {key(0x4800), key(0x5000), key(0x4D00), key(0x4B00)}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {key(0x4800), key(0x5000), key(0x4D00), key(0x4B00)}},
      {"Home End", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {key(0x4700), key(0x4F00), key(0x4700), key(0x4F00), key(0x4700), key(0x4F00),
        key(0x4700), key(0x4F00)}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {key(0x4900), key(0x5100), key(0x5200), key(0x5300)}},
      {"Ctrl cursor keys", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D\x1b[1;5H\x1b[1;5F",
       {key(0x8D00, C), key(0x9100, C), key(0x7400, C), key(0x7300, C), key(0x7700, C),
        key(0x7500, C)}},
      {"Ctrl editing keys", "\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~",
       {key(0x8400, C), key(0x7600, C), key(0x9200, C), key(0x9300, C)}},
      {"Alt cursor keys", "\x1b[1;3A\x1b[1;3B\x1b[1;3C\x1b[1;3D\x1b[1;3H\x1b[1;3F",
       {key(0x9800, A), key(0xA000, A), key(0x9D00, A), key(0x9B00, A), key(0x9700, A),
        key(0x9F00, A)}},
      {"Alt editing keys", "\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~",
       {key(0x9900, A), key(0xA100, A), key(0xA200, A), key(0xA300, A)}},
      {"Shift cursor keys", "\x1b[1;2A\x1b[1;2H\x1b[3;2~", {key(0x4800, S), key(0x4700, S), key(0x5300, S)}},
      {"combined modifiers", "\x1b[1;6A\x1b[1;7A\x1b[1;8D",
       {key(0x8D00, C | S), key(0x9800, A | C), key(0x9B00, A | C | S)}},
      {"empty first parameter", "\x1b[;5A", {key(0x8D00, C)}},
      {"rxvt modified keys", "\x1b[a\x1bOa\x1b[2$\x1b[3^\x1b[5@\x1b[7^",
       {key(0x4800, S), key(0x8D00, C), key(0x5200, S), key(0x9300, C), key(0x8400, C | S),
        key(0x7700, C)}},
      {"Shift-Tab", "\x1b[Z", {key(0x0F00, S)}},
      // Sequences nobody types: dropped whole, what follows kept.
      {"focus reports", "\x1b[I\x1b[Ox", {key(0x2D78)}},
      {"device attributes", "\x1b[?1;2c\x1b[>0;276;0cx", {key(0x2D78)}},
      {"cursor report", "\x1b[12;40Rx", {key(0x2D78)}},
      {"unknown tilde code", "\x1b[99~\x1b[0~x", {key(0x2D78)}},
      {"too many parameters", "\x1b[1;5;7A\x1b[27;5;9~x", {key(0x2D78)}},
      {"kitty key", "\x1b[97;5ux", {key(0x2D78)}},
      {"sub-parameters", "\x1b[1:2Ax", {key(0x2D78)}},
      {"intermediate", "\x1b[5 q\x1b[1;2$yx", {key(0x2D78)}},
      {"huge number", "\x1b[99999999Ax", {key(0x2D78)}},
      {"bad modifier", "\x1b[1;0A\x1b[1;999Ax", {key(0x2D78)}},
      {"numbered arrow", "\x1b[2Ax", {key(0x2D78)}},
      {"keypad centre", "\x1b[E\x1bOEx", {key(0x2D78)}},
      {"unknown SS3", "\x1bOx\x1bO2;5Px", {key(0x2D78)}},
      {"unknown Linux key", "\x1b[[Fx", {key(0x2D78)}},
      {"OSC with BEL", "\x1b]11;rgb:0000/0000/0000\x07x", {key(0x2D78)}},
      {"OSC with ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {key(0x2D78)}},
      {"DCS", "\x1bP1$r0m\x1b\\x", {key(0x2D78)}},
      {"string cut by a sequence", "\x1b]11;rgb\x1b[A", {key(0x4800)}},
      {"cut by a control byte", "\x1b[1;\x03", {key(0x2E03, C)}},
      {"cut by ESC", "\x1b[1\x1b[A", {key(0x4800)}},
      {"SS3 cut by CR", "\x1bO\r", {key(0x1C0D)}},
      {"many parameters", "\x1b[" + std::string(300, ';') + "Ax", {key(0x2D78)}},
      {"very long", "\x1b[" + std::string(10000, '7') + "~x", {key(0x2D78)}},
      // Mouse: SGR.
      {"SGR press release", "\x1b[<0;10;5M\x1b[<0;10;5m",
       {press(MouseButton::Left, 10, 5), release(MouseButton::Left, 10, 5)}},
      {"SGR buttons", "\x1b[<2;1;1M\x1b[<1;3;4M\x1b[<2;1;1m",
       {press(MouseButton::Right, 1, 1), press(MouseButton::Middle, 3, 4),
        release(MouseButton::Right, 1, 1)}},
      {"SGR motion", "\x1b[<32;11;5M\x1b[<35;200;60M\x1b[<34;300;1M",
       {move(MouseButton::Left, 11, 5), move(MouseButton::None, 200, 60),
        move(MouseButton::Right, 300, 1)}},
      {"SGR wheel", "\x1b[<64;5;5M\x1b[<65;5;6M",
       {press(MouseButton::Wheel, 5, 5), press(MouseButton::Wheel, 5, 6)}},
      {"SGR modifiers ignored", "\x1b[<16;3;3M\x1b[<4;3;3m",
       {press(MouseButton::Left, 3, 3), release(MouseButton::Left, 3, 3)}},
      {"SGR malformed", "\x1b[<0;0;5M\x1b[<0;5M\x1b[<0;5;5;5M\x1b[<128;5;5Mx", {key(0x2D78)}},
      // Mouse: X10, each byte + 32.
      {"X10 press release", x10(0, 10, 5) + x10(3, 12, 6),
       {press(MouseButton::Left, 10, 5), release(MouseButton::None, 12, 6)}},
      {"X10 motion and wheel", x10(34, 1, 2) + x10(35, 3, 4) + x10(64, 5, 6),
       {move(MouseButton::Right, 1, 2), move(MouseButton::None, 3, 4), press(MouseButton::Wheel, 5, 6)}},
      {"X10 far corner", x10(1, 223, 223), {press(MouseButton::Middle, 223, 223)}},
      {"X10 raw ESC bytes", x10(0, -5, -5) + "x", {key(0x2D78)}},
      // Mouse: urxvt 1015, button + 32 in decimal.
      {"1015 reports", "\x1b[32;10;5M\x1b[35;10;5M\x1b[64;7;8M\x1b[96;1;1M",
       {press(MouseButton::Left, 10, 5), release(MouseButton::None, 10, 5), move(MouseButton::Left, 7, 8),
        press(MouseButton::Wheel, 1, 1)}},
      {"1015 malformed", "\x1b[5;10;5M\x1b[32;0;5Mx", {key(0x2D78)}},
      // Bracketed paste: typed, never obeyed.
      {"paste", "\x1b[200~aA!\x01\x03\x1b[201~", {pasted(0x1E61, true), pasted(0x1E41), pasted(0x0221)}},
      {"paste line ends", "\x1b[200~a\r\nb\nc\r\r\x1b[201~",
       {pasted(0x1E61, true), pasted(0x1C0D), pasted(0x3062), pasted(0x1C0D), pasted(0x2E63), pasted(0x1C0D),
        pasted(0x1C0D)}},
      {"paste controls", "\x1b[200~\t\x7f\x08\x1bx\xe2\x94\xbc\x1b[31m\x1b[A\x1b[[A\x1b[<0;1;1M\x1b[201~z",
       {pasted(0x0F09, true), pasted(0x2D78), pasted(0x00C5), key(0x2C7A)}},
      {"paste ends", "\x1b[200~\x1b[201~\x01", {key(0x1E01, C)}},
      {"paste start inside paste", "\x1b[200~\x1b[200~\x01\x1b[201~\x01", {key(0x1E01, C)}},
      {"paste end alone", "\x1b[201~\x01", {key(0x1E01, C)}},
  };
  return kCases;
}

// Each case goes in as one piece, followed by the flush in events::decode; the rows that end in a
// lone ESC need that flush to give their last key.
TEST(Decoder, DecodesEachCase) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(decode(c.bytes)), describe(c.expected));
  }
}

TEST(Decoder, AnySplitGivesTheSameEvents) {
  std::string all;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(decode_bytewise(c.bytes)), describe(c.expected));
    // Joined cases have no flush between them, so a sequence or paste left open by one row would
    // run into the next.
    all += c.bytes;
  }
  // The whole corpus run together, cut at random places.
  const std::string whole = describe(decode(all));
  // The reference is the corpus decoded in one push, not the expected lists joined, because only
  // the cutting may differ between the two sides.
  EXPECT_EQ(describe(decode_bytewise(all)), whole);
  // A fixed seed repeats the same cuts on each run with the same standard library, so a failing
  // round can be reproduced.
  std::mt19937 rng(1234);
  for (int round = 0; round < 50; ++round) {
    std::vector<size_t> cuts;
    size_t at = 0;
    for (;;) {
      // Steps of at least 1 keep the cuts strictly rising, which events::decode needs: it
      // subtracts each offset from the next as size_t.
      at += std::uniform_int_distribution<size_t>(1, 40)(rng);
      // The end itself is no cut; events::decode adds the last piece up to the end on its own.
      if (at >= all.size()) break;
      cuts.push_back(at);
    }
    ASSERT_EQ(describe(decode(all, cuts)), whole) << "round " << round;
  }
}

TEST(Decoder, EveryAsciiByteButEscIsOneKey) {
  for (int byte = 0; byte < 0x80; ++byte) {
    // ESC is a key only once the timer runs out or another byte decides it, which the two tests
    // below cover.
    if (byte == 0x1B) continue;
    SCOPED_TRACE(byte);
    // Built by count so that byte 0 reaches the decoder; as a C string it would be empty.
    std::vector<InputEvent> events = decode(std::string(1, static_cast<char>(byte)));
    // Fatal, because the checks below read events[0].
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Key);
    // Typed characters and control characters keep their byte; DEL is Backspace.
    EXPECT_EQ(events[0].key & 0xFF, byte == 0x7F ? 0x08 : byte);
    // Keys on the US keyboard have a scan code even when the character is 0, as 0x0300 for Ctrl-@;
    // a zero scan code is left to characters mapped back from UTF-8.
    EXPECT_NE(events[0].key >> 8, 0);
  }
}

TEST(Decoder, LoneEscWaitsForTheTimer) {
  Decoder d;
  push(d, "\x1b");
  InputEvent e;
  // No event may come out yet: the ESC could still open a sequence or an Alt key.
  EXPECT_FALSE(d.next(e));
  EXPECT_TRUE(d.holding());
  // flush() plays the part of the escape timer running out, so no real time passes in these tests.
  d.flush();
  EXPECT_FALSE(d.holding());
  EXPECT_EQ(describe(drain(d)), describe({key(0x011B)}));
  // After the timer, the next letter is only a letter.
  push(d, "s");
  // Alt-S would be 0x1F00. The low byte 0x73 shows that the flushed ESC no longer attaches to the
  // letter.
  EXPECT_EQ(describe(drain(d)), describe({key(0x1F73)}));
}

TEST(Decoder, NextByteDecidesTheEscWithoutTimer) {
  Decoder d;
  push(d, "\x1b");
  // The second ESC settles the first as the Esc key and is then held in its place, so one event
  // comes out while holding() stays true.
  push(d, "\x1b");
  EXPECT_EQ(describe(drain(d)), describe({key(0x011B)}));
  EXPECT_TRUE(d.holding());
  // The held ESC now opens a sequence over two more pushes, and ESC [B comes out as the Down key
  // with no Esc before it.
  push(d, "[");
  push(d, "B");
  EXPECT_EQ(describe(drain(d)), describe({key(0x5000)}));
  EXPECT_FALSE(d.holding());
}

TEST(Decoder, TimerDropsAPartialSequence) {
  // The first piece must leave the decoder holding; the second arrives after the flush and has to
  // be read afresh.
  struct Partial {
    const char* bytes;
    const char* then;
    std::vector<InputEvent> expected;
  };
  // The second pieces would complete the first ones if anything survived. ESC [1;5 followed by A
  // is Ctrl-Up, 0x8D00, but after the timer the A is only a capital letter, 0x1E41 with Shift. In
  // the last row the late 0x80 is a stray continuation byte and gives nothing.
  const Partial partials[] = {
      {"\x1b[", "A", {key(0x1E41, S)}},
      {"\x1b[1;5", "A", {key(0x1E41, S)}},
      {"\x1bO", "P", {key(0x1950, S)}},
      {"\x1b[<0;10", ";5M", {key(0x273B), key(0x0635), key(0x324D, S)}},
      {"\x1b[M!", "!!", {key(0x0221, S), key(0x0221, S)}},
      {"\x1b]11;rgb", "a", {key(0x1E61)}},
      {"\xe2\x94", "\x80", {}},
  };
  for (const Partial& p : partials) {
    SCOPED_TRACE(p.bytes);
    Decoder d;
    push(d, p.bytes);
    // Shows that the piece really is incomplete; otherwise the flush would have nothing to drop.
    EXPECT_TRUE(d.holding());
    d.flush();
    EXPECT_FALSE(d.holding());
    // Unlike a lone ESC, a sequence already begun gives no Esc key when it is dropped.
    EXPECT_EQ(describe(drain(d)), "");
    push(d, p.then);
    // Forces out anything still held, so a leftover cannot hide behind an empty queue.
    d.flush();
    EXPECT_EQ(describe(drain(d)), describe(p.expected));
  }
}

TEST(Decoder, TimerInsidePaste) {
  // Half a character at the timer is dropped; the paste goes on.
  Decoder d;
  // 0xC3 opens a two-byte character that never gets its second byte.
  push(d, "\x1b[200~\xc3");
  d.flush();
  push(d, "a\x01\x1b[201~\x01");
  // The dropped half does not use up the start mark, which goes to the a. The first 0x01 is inside
  // the paste and gives nothing; the same byte after the end marker is Ctrl-A, 0x1E01.
  EXPECT_EQ(describe(drain(d)), describe({pasted(0x1E61, true), key(0x1E01, C)}));
  // An end marker cut by the timer must not leave the paste running forever.
  Decoder cut;
  // The flush falls four bytes into the end marker and closes the paste.
  push(cut, "\x1b[200~b\x1b[20");
  cut.flush();
  // These two bytes tell whether the paste is over: inside one neither would give an event,
  // outside they are Esc and Ctrl-A.
  push(cut, "\x1b\x01");
  cut.flush();
  EXPECT_EQ(describe(drain(cut)), describe({pasted(0x3062, true), key(0x011B), key(0x1E01, C)}));
}

TEST(Decoder, LongPasteComesThroughWhole) {
  // 3000 characters of text in lines of 60, CR LF between them.
  std::string text;
  // One character per expected key. CR LF counts as one, so 3000 characters and 50 line breaks
  // make 3050 keys.
  std::string expected_chars;
  for (int i = 0; i < 3000; ++i) {
    // Stays within 0x20 to 0x7E, and since 7 and 95 share no factor it passes through all 95
    // printable characters before repeating: i = 13 gives 0x7B, i = 14 wraps to 0x23.
    char ch = static_cast<char>(0x20 + (i * 7) % 95);
    text += ch;
    expected_chars += ch;
    // First true at i = 59 and last at i = 2999, so the text also ends with a line break just
    // before the end marker.
    if (i % 60 == 59) {
      text += "\r\n";
      expected_chars += '\r';
    }
  }
  const std::string bytes = "\x1b[200~" + text + "\x1b[201~";
  std::mt19937 rng(99);
  for (int round = 0; round < 5; ++round) {
    Decoder d;
    size_t at = 0;
    while (at < bytes.size()) {  // never drained until the end
      // Pieces of 1 to 700 bytes may part a CR from its LF or cut a marker; the minimum keeps the
      // last piece inside the string.
      size_t n = std::min(bytes.size() - at, std::uniform_int_distribution<size_t>(1, 700)(rng));
      d.push(reinterpret_cast<const uint8_t*>(bytes.data() + at), n);
      at += n;
    }
    // All 3050 events must have been queued inside the decoder by now, in order.
    std::vector<InputEvent> events = drain(d);
    // Fatal, since the loop uses the same index for both sequences.
    ASSERT_EQ(events.size(), expected_chars.size());
    for (size_t i = 0; i < events.size(); ++i) {
      ASSERT_EQ(events[i].kind, Kind::Key) << i;
      ASSERT_EQ(events[i].key & 0xFF, static_cast<uint8_t>(expected_chars[i])) << i;
      ASSERT_NE(events[i].key >> 8, 0) << i;
      // Pasted capitals carry no Shift, unlike a typed A, which has S set.
      ASSERT_EQ(events[i].shift, 0) << i;
      // Only the very first key is a start: neither a line break nor the edge of a piece begins a
      // new paste.
      ASSERT_EQ(events[i].paste, i == 0 ? pc::kPasted | pc::kPasteStart : pc::kPasted) << i;
    }
    // The end marker was taken in full, leaving nothing for the timer.
    EXPECT_FALSE(d.holding());
  }
}

}  // namespace
