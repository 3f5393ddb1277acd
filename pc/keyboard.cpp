/*
 * Keeps waiting keys in a fixed ring: store_key writes at head + count, take_key removes at head,
 * and both wrap at the size. The peeks describe the key take_key would return next, so they have
 * to come before it.
 */
#include "pc/keyboard.h"

#include "pc/machine.h"

namespace pc {
namespace {

struct KeyStroke {
  uint16_t word;
  uint8_t shift;
  uint8_t paste;
};

KeyStroke ring[kKeyBufferSize];
int head = 0;   // next to take
int count = 0;

}  // namespace

void reset_keyboard() {
  head = 0;
  count = 0;
}

bool store_key(uint16_t word, uint8_t shift, uint8_t paste) {
  if (count == kKeyBufferSize) return false;
  // A start mark means nothing without the paste it starts.
  uint8_t marks = (paste & kPasted) ? static_cast<uint8_t>(paste & (kPasted | kPasteStart)) : 0;
  ring[(head + count) % kKeyBufferSize] = {word, shift, marks};
  ++count;
  return true;
}

bool key_available() {
  service_signals();
  return count > 0;
}

uint8_t peek_shift() {
  service_signals();
  return count > 0 ? ring[head].shift : 0;
}

uint8_t peek_paste() {
  service_signals();
  return count > 0 ? ring[head].paste : 0;
}

uint16_t take_key() {
  // Returns once count is above 0, so the slot read below holds a key.
  wait_for_key();
  uint16_t word = ring[head].word;
  head = (head + 1) % kKeyBufferSize;
  --count;
  return word;
}

}  // namespace pc
