// The console's view of pasted keys: their marks, kept apart from the shift
// flags, and the rest of a paste dropped when it counted as one key.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "pc/keyboard.h"
#include "tests/support/layer_host.h"

namespace {

using layer::LayerTest;
using ConsolePasteTest = LayerTest;

constexpr uint8_t kStart = pc::kPasted | pc::kPasteStart;

// A paste of these key words into the keyboard buffer, its first marked.
void store_paste(const std::vector<uint16_t>& words) {
  for (size_t i = 0; i < words.size(); ++i) pc::store_key(words[i], 0, i == 0 ? kStart : pc::kPasted);
}

TEST_F(ConsolePasteTest, MarksOfTheNextKeyNeverInTheShiftState) {
  EXPECT_EQ(paste_state(), 0) << "empty buffer";
  pc::store_key(0x1E41, pc::kShiftLeft);
  pc::store_key(0x001B, 0, kStart);
  pc::store_key(0x1E61, pc::kCtrl, pc::kPasted);
  pc::store_key(0x1C0D, 0);
  const struct {
    int shift, paste;
    uint16_t word;
  } expected[] = {{pc::kShiftLeft, 0, 0x1E41}, {0, kStart, 0x001B}, {pc::kCtrl, pc::kPasted, 0x1E61}, {0, 0, 0x1C0D}};
  for (const auto& e : expected) {
    EXPECT_EQ(shift_state(), e.shift) << e.word;
    EXPECT_EQ(paste_state(), e.paste) << e.word;
    EXPECT_EQ(read_key(), e.word);
  }
  EXPECT_EQ(paste_state(), 0) << "empty again";
  // A start mark alone is no paste.
  pc::store_key(0x1E61, 0, pc::kPasteStart);
  EXPECT_EQ(paste_state(), 0);
}

TEST_F(ConsolePasteTest, MarkOfTheCharacterReadLast) {
  pc::store_key(0x1E61, 0, kStart);
  pc::store_key(0x4800, 0, pc::kPasted);  // no paste gives one; marked all the same
  pc::store_key(0x3062, 0);
  EXPECT_EQ(read_char(), 'a');
  EXPECT_EQ(char_paste_state(), kStart);
  EXPECT_EQ(read_char(), 0);
  EXPECT_EQ(char_paste_state(), pc::kPasted);
  EXPECT_EQ(read_char(), 0x48);
  EXPECT_EQ(char_paste_state(), pc::kPasted) << "the second half keeps its key's mark";
  EXPECT_EQ(read_char(), 'b');
  EXPECT_EQ(char_paste_state(), 0);

  // A character handed back comes again with the mark it was read with.
  pc::store_key(0x1C0D, 0, kStart);
  pc::store_key(0x1C0D, 0);
  EXPECT_EQ(read_char(), 13);
  EXPECT_NE(unread_char(13), -1);
  EXPECT_EQ(read_char(), 13);
  EXPECT_EQ(char_paste_state(), kStart);
  EXPECT_EQ(read_char(), 13);
  EXPECT_EQ(char_paste_state(), 0);
  EXPECT_NE(unread_char(13), -1);
  EXPECT_EQ(read_char(), 13);
  EXPECT_EQ(char_paste_state(), 0);
}

// The rest of a paste goes, what waits now and what comes later, up to a
// typed key or the next paste; whichever way the keys are asked for.
TEST_F(ConsolePasteTest, TheRestOfAPasteIsDropped) {
  store_paste({0x1E61, 0x3062, 0x2E63});
  pc::store_key(0x1F73, 0);
  EXPECT_EQ(read_key(), 0x1E61);
  drop_rest_of_paste();
  EXPECT_EQ(read_key(), 0x1F73) << "up to the typed key";
  EXPECT_EQ(key_waiting(), 0);

  // A paste that comes in pieces: the pieces after the window closed go
  // too, until the next paste starts.
  store_paste({0x1E61, 0x3062});
  EXPECT_EQ(read_char(), 'a');
  drop_rest_of_paste();
  EXPECT_EQ(key_waiting(), 0);
  host.inputs.push_back([] {
    pc::store_key(0x2E63, 0, pc::kPasted);
    pc::store_key(0x2064, 0, pc::kPasted);
  });
  host.inputs.push_back([] { store_paste({0x1265, 0x2166}); });
  EXPECT_EQ(read_key(), 0x1265) << "the next paste is kept";
  EXPECT_EQ(paste_state(), pc::kPasted);
  EXPECT_EQ(read_char(), 'f');

  // Each query drops first: key_waiting, shift_state, paste_state, read_char.
  store_paste({0x1E61, 0x3062});
  pc::store_key(0x1F73, pc::kCtrl);
  read_key();
  drop_rest_of_paste();
  EXPECT_EQ(shift_state(), pc::kCtrl);
  EXPECT_EQ(paste_state(), 0);
  EXPECT_EQ(read_char(), 's');

  // Nothing left of a paste: the next typed key or paste ends the dropping.
  pc::store_key(0x1E61, 0, kStart);
  read_key();
  drop_rest_of_paste();
  pc::store_key(0x3062, 0);
  pc::store_key(0x2E63, 0, pc::kPasted);
  EXPECT_EQ(read_key(), 0x3062);
  EXPECT_EQ(read_key(), 0x2E63) << "dropping ended at the typed key";
}

}  // namespace
