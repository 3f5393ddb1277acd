/*
 * Checks read_line by what it returns and by what it leaves in the buffer, on screen row 11 and in
 * the key queue. A test sets a window and cursor, stores its keys with type(), then calls read(),
 * which runs read_line on a host with neither real input nor real time. The keys must be stored
 * first, because waiting for more of them throws and is reported as a failure. SetUp fills the row
 * and the buffer with marker values, so that untouched cells and bytes can be told from written
 * ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/console.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "tests/support/scripted_host.h"
#include "ui/line_input.h"

using script::key_for;
using script::kBackspace;
using script::kEnter;
using script::kEsc;
using script::kUp;

namespace {

struct OutOfInput {};

// The field is called on its own: every key is in the buffer before the
// call, so a read past the last one is a fault.
class FieldHost final : public pc::Host {
 public:
  std::vector<unsigned> tones;
  int64_t clock = 0;
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {}
  // A negative deadline means waiting for input alone, which can't come here, so it throws instead
  // of hanging the test. A timed wait moves the clock straight to its deadline and costs no real
  // time.
  bool wait(int64_t deadline_ms) override {
    if (deadline_ms < 0) throw OutOfInput{};
    if (clock < deadline_ms) clock = deadline_ms;
    return false;
  }
  void tone_on(unsigned hz) override { tones.push_back(hz); }
  // The end of a tone is recorded as 0, so the list keeps starts and stops in order.
  void tone_off() override { tones.push_back(0); }
  int64_t now_ms() override { return clock; }
  void give_back() override {}
  [[noreturn]] void end_process(int) override { throw OutOfInput{}; }
};

std::string field_row(int from, int to) { return script::row_text(11, from, to); }

class LineInput : public ::testing::Test {
 protected:
  FieldHost host;
  char buffer[64];

  void SetUp() override {
    pc::install_host(&host);
    reset_editor_state();
    line_advance_on_wrap = 0;
    // Something in every cell of the row, so what the field clears shows.
    for (int col = 1; col <= 80; ++col) {
      // Two bytes a cell, character then attribute, rows and columns counted from 0 here: column
      // 31 of row 11 is at (800 + 30) * 2 = 1660, its attribute at 1661.
      pc::video.bytes[(10 * 80 + col - 1) * 2] = 'Z';
      pc::video.bytes[(10 * 80 + col - 1) * 2 + 1] = 0x1F;
    }
    std::memset(buffer, 0x55, sizeof buffer);
  }
  void TearDown() override { pc::install_host(nullptr); }

  // The dialogs' field: columns 31-64 of row 11, cursor on its first cell.
  static void field() {
    set_window(31, 11, 64, 11);
    set_text_attribute(7);
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  static void type(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) ASSERT_TRUE(pc::store_key(k, 0));
  }
  static std::vector<uint16_t> text(const std::string& s) {
    std::vector<uint16_t> keys;
    for (char c : s) keys.push_back(key_for(c));
    return keys;
  }
  // The -100 lies outside the results the tests expect (-2, -1, 0 and up), so it can't pass for
  // one of them.
  int16_t read(int16_t max) {
    try {
      return read_line(buffer, max);
    } catch (const OutOfInput&) {
      ADD_FAILURE() << "read past the last key";
      return -100;
    }
  }
};

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Longer than both the limit of 33 and the field's 34 columns, so it has to be cut.
const std::string k36 = "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

TEST_F(LineInput, InTheDialogsField) {
  using K = std::vector<uint16_t>;
  struct Case {
    const char* what;
    K keys;
    int16_t result;
    // Built with an explicit length because the bytes hold zeros. An extended key takes two
    // places, 0 and its scan code, and the result counts only up to the first zero: a, Up, b gives
    // a, 0, H, b, 0 and the result 1.
    std::string bytes;  // the buffer's first bytes
    std::string shown;  // columns 31-64
    int cursor;         // screen column when the call returns
  } cases[] = {
      {"letters", text("abc") + K{kEnter}, 3, std::string("abc\0", 4), "abc" + std::string(31, 'Z'), 34},
      {"Enter alone", K{kEnter}, 0, std::string("\0", 1), std::string(34, 'Z'), 31},
      {"Esc after letters", text("abc") + K{kEsc}, -1, std::string("\0", 1), "abc" + std::string(31, 'Z'), 34},
      {"Backspace on an empty field", K{kBackspace, kBackspace} + text("x") + K{kEnter}, 1,
       std::string("x\0", 2), "x" + std::string(33, ' '), 32},
      {"Backspace clears to the right edge", text("abc") + K{kBackspace, kEnter}, 2, std::string("ab\0", 3),
       "ab" + std::string(32, ' '), 33},
      {"Backspace then a letter", text("abc") + K{kBackspace} + text("d") + K{kEnter}, 3,
       std::string("abd\0", 4), "abd" + std::string(31, ' '), 34},
      {"an extended key is 0 and its scan code", K{kUp} + text("a") + K{kEnter}, 0, std::string("\0Ha\0", 4),
       std::string("\0Ha", 3) + std::string(31, 'Z'), 34},
      {"text ends at an extended key", text("a") + K{kUp} + text("b") + K{kEnter}, 1,
       std::string("a\0Hb\0", 5), std::string("a\0Hb", 4) + std::string(30, 'Z'), 35},
      {"33 of 36 letters", text(k36) + K{kEnter}, 33, k36.substr(0, 33) + std::string("\0", 1),
       k36.substr(0, 33) + "Z", 64},
      {"a full field takes a letter after Backspace", text(k36.substr(0, 33)) + K{kBackspace} + text("#") +
       K{kEnter}, 33, k36.substr(0, 32) + "#" + std::string("\0", 1), k36.substr(0, 32) + "# ", 64},
      {"one place left holds only the zero", text(k36.substr(0, 32)) + K{kUp} + K{kEnter}, 32,
       k36.substr(0, 32) + std::string("\0\0", 2), k36.substr(0, 32) + std::string("\0Z", 2), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Run again for each case to renew the row, the buffer and the editor's state. The host object
    // itself is the same throughout, so its clock and tones carry over.
    SetUp();
    field();
    type(c.keys);
    EXPECT_EQ(read(33), c.result);
    EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes);
    // With max 33 the call may write bytes 0 to 33, the last for the closing zero; 34 is the first
    // one beyond.
    EXPECT_EQ(static_cast<uint8_t>(buffer[34]), 0x55) << "nothing past max + 1 bytes";
    EXPECT_EQ(field_row(31, 64), c.shown);
    EXPECT_EQ(field_row(30, 30), "Z");
    EXPECT_EQ(field_row(65, 65), "Z");
    EXPECT_EQ(pc::video.cursor_col, c.cursor);
    EXPECT_EQ(pc::video.cursor_row, 11);
    EXPECT_FALSE(pc::key_available()) << "every key read, none more";
    TearDown();
  }
}

TEST_F(LineInput, CharactersShowInTheTextAttribute) {
  field();
  type(text("ab") + std::vector<uint16_t>{kEnter});
  // Set after the keys are stored, so it is the attribute at the time of the call that counts.
  set_text_attribute(0x2A);
  EXPECT_EQ(read(33), 2);
  EXPECT_EQ(script::attr_at(31, 11), 0x2A);
  EXPECT_EQ(script::attr_at(32, 11), 0x2A);
  EXPECT_EQ(script::attr_at(33, 11), 0x1F) << "nothing drawn past the text";
}

// The bell counts in the result and the buffer, yet a and b stand side by side in columns 31 and
// 32.
TEST_F(LineInput, ABellUsesAPlaceButNoColumn) {
  field();
  type(text("a") + std::vector<uint16_t>{0x0007} + text("b") + std::vector<uint16_t>{kEnter});
  EXPECT_EQ(read(33), 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("a\ab\0", 4));
  EXPECT_EQ(field_row(31, 33), "abZ");
  EXPECT_EQ(host.tones, (std::vector<unsigned>{880, 0}));
}

TEST_F(LineInput, RoomIsCountedFromTheStartColumnToTheWindowsRightEdge) {
  // Whole screen, cursor on column 60: room for 20.
  set_window(1, 1, 80, 25);
  go_to(60, 11);
  type(text(k36) + std::vector<uint16_t>{kEnter});
  // The smaller limit wins: 80 - 60 = 20 against the 33 asked for. Column 80 gets no letter and is
  // where the cursor ends.
  EXPECT_EQ(read(33), 20);
  EXPECT_EQ(std::string(buffer, 21), k36.substr(0, 20) + std::string("\0", 1));
  EXPECT_EQ(field_row(60, 80), k36.substr(0, 20) + "Z");
  EXPECT_EQ(pc::video.cursor_col, 80);
}

TEST_F(LineInput, NoRoomReadsNothing) {
  set_window(1, 1, 80, 25);
  go_to(80, 11);
  type(text("a"));
  // A result of its own for 80 - 80 = 0 places, apart from 0 for an empty line and -1 for Esc.
  EXPECT_EQ(read(33), -2);
  EXPECT_TRUE(pc::key_available()) << "the key is left for whoever reads next";
  EXPECT_EQ(static_cast<uint8_t>(buffer[0]), 0x55) << "the buffer is left as it was";
  EXPECT_EQ(field_row(1, 80), std::string(80, 'Z'));
}
