/*
 * Turns requests in 1-based cells into register blocks for the mouse driver and its answers back
 * into cells and yes-or-no values. Every request passes through mouse_call, and so also gives
 * pending signals their turn. Showing and hiding share pointer_visible, which keeps repeated calls
 * away from the driver's own counter.
 */
#include "mouse/mouse.h"

#include "pc/mouse_driver.h"

int16_t pointer_visible = 0;

namespace {

constexpr int kUnits = 8;  // position units to a cell

// The first unit of a cell: column 1 gives 0, column 3 gives 16.
uint16_t units(int cell) { return static_cast<uint16_t>((cell - 1) * kUnits); }

// Asking uses the presses up: the driver clears its count as it answers, so three quick clicks
// give a single yes.
int count_pressed(uint16_t button) {
  uint16_t ax = pc::kPressData, bx = button, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  return bx != 0 ? 1 : 0;
}

}  // namespace

void mouse_call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  pc::MouseRegisters regs{ax, bx, cx, dx};
  pc::mouse_interrupt(regs);
  ax = regs.ax;
  bx = regs.bx;
  cx = regs.cx;
  dx = regs.dx;
}

int mouse_reset() {
  uint16_t ax = pc::kMouseReset, bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  if (ax == 0) return 0;
  mouse_place(1, 1);
  mouse_show();
  return 1;
}

void mouse_place(int col, int row) {
  uint16_t ax = pc::kSetPosition, bx = 0, cx = units(col), dx = units(row);
  mouse_call(ax, bx, cx, dx);
}

void mouse_show() {
  if (pointer_visible != 0) return;
  uint16_t ax = pc::kShowPointer, bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  pointer_visible = 1;
}

// Code that writes to the screen hides the pointer first, since the driver later puts back the
// attribute it saved under it. The record is a flag, not a count: after two hides, one show brings
// the pointer back.
void mouse_hide() {
  if (pointer_visible != 1) return;
  uint16_t ax = pc::kHidePointer, bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  pointer_visible = 0;
}

void mouse_cell(int& col, int& row) {
  int x = 0, y = 0;
  mouse_units(x, y);
  col = x / kUnits + 1;
  row = y / kUnits + 1;
}

void mouse_units(int& x, int& y) {
  uint16_t ax = pc::kPositionAndButtons, bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  x = static_cast<int16_t>(cx);
  y = static_cast<int16_t>(dx);
}

int mouse_pressed_since(Button button) {
  switch (button) {
    case Button::Left:
      return count_pressed(0);
    case Button::Right:
      return count_pressed(1);
    case Button::Either:
      // The right count stays for a later question when the left one answers.
      return count_pressed(0) ? 1 : count_pressed(1);
    default:
      return 0;
  }
}

// The state at this moment; unlike mouse_pressed_since, it uses up no press.
int mouse_held(Button button) {
  uint16_t ax = pc::kPositionAndButtons, bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  switch (button) {
    case Button::Left:
      return bx & 1;
    case Button::Right:
      return (bx >> 1) & 1;
    case Button::Either:
      return (bx & 3) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

void mouse_confine(int left, int top, int right, int bottom) {
  uint16_t ax = pc::kHorizontalRange, bx = 0, cx = units(left), dx = units(right);
  mouse_call(ax, bx, cx, dx);
  ax = pc::kVerticalRange;
  bx = 0;
  cx = units(top);
  dx = units(bottom);
  mouse_call(ax, bx, cx, dx);
}

void reset_mouse_services() { pointer_visible = 0; }
