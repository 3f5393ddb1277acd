// A mouse mode is one record: its name, what a press does, its own keys,
// what entering and leaving it do, and what it shows over the document
// between presses. Each mode's file holds its record; the mode loop reads
// them from one table and knows no mode by name.
#pragma once
#include <cstdint>

// What a button press does in the mode loop. Text editing is no value of
// its own: it runs inside text_mode, which returns the mode to go on with.
enum class EditMode : int16_t { Box = 0, Drawing = 1, Line = 2, Frame = 3, Fill = 4, Block = 5, HalfBlock = 6 };

// What a mode shows over the document between presses (a floating copy),
// which no command may see: taken off before every key, put on again after
// while the mode lasts, kept under the pointer while the loop waits.
struct ModeCover {
  void (*take_off)();
  void (*put_on)();
  void (*follow_pointer)();
};

struct MouseMode {
  EditMode mode;
  // As the status row shows it.
  const char* name;
  // One press, from the press to its release.
  void (*press)();
  // The mode loop makes each press one step of the history; a mode whose
  // presses make their own steps says false.
  bool press_is_step = true;
  // A key of the mode's own, asked before the shared commands: true when
  // taken. Null for none.
  bool (*own_key)(uint16_t key) = nullptr;
  void (*enter)() = nullptr;
  void (*leave)() = nullptr;
  const ModeCover* cover = nullptr;
  // The mode's own setting as one glyph for the status row (the frame
  // style); null for none.
  uint8_t (*setting_glyph)() = nullptr;
  // Whether a press paints the brush's square, so the brush size counts.
  bool brush_sized = false;
};

// The record of each mode.
const MouseMode& mouse_mode(EditMode mode);
// Every mode, in the order of their values.
int mouse_mode_count();
