// The int 33h mouse driver: functions 0, 1, 2, 3, 4, 5, 7, 8 on a register
// block, positions in units of 8 to a cell, the text pointer drawn into
// video memory with screen mask 0x77FF and cursor mask 0x7700.
#pragma once
#include <cstdint>

namespace pc {

// The functions the driver serves, by their number in AX.
enum MouseFunction : uint16_t {
  kMouseReset = 0,          // AX 0xFFFF when a driver answers, BX buttons
  kShowPointer = 1,
  kHidePointer = 2,
  kPositionAndButtons = 3,  // BX held buttons, CX x, DX y
  kSetPosition = 4,         // CX x, DX y
  kPressData = 5,           // BX button in; out: AX held, BX presses since, CX, DX where
  kHorizontalRange = 7,     // CX least, DX most
  kVerticalRange = 8,
};

struct MouseRegisters {
  uint16_t ax, bx, cx, dx;
};

void reset_mouse_driver();
// The program's software interrupt 0x33.
void mouse_interrupt(MouseRegisters& regs);

// Host side: the pointer is over this cell (1-based, on the screen).
void move_pointer_to_cell(int col, int row);
// The same, with the unit row (0-7) within the cell, from a host that knows
// the pixel under the pointer.
void move_pointer_within_cell(int col, int row, int unit_row);

// Host side: button 0 (left) or 1 (right) went down or up.
void set_button(int button, bool down);

// Tests watch the calls the program makes.
using DriverObserver = void (*)(const MouseRegisters& before, const MouseRegisters& after);
void observe_driver(DriverObserver observer);

// For the hang-up copy: video memory as it is without the pointer drawn in.
void copy_video_without_pointer(uint8_t out[]);

}  // namespace pc
