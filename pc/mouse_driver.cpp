/*
 * Keeps the pointer's position, buttons and range in one Driver record, fed from two sides. The
 * host moves the pointer and sets buttons directly, while the program asks through
 * mouse_interrupt, which hands its registers to call. Until function 0 has found a pointing
 * device, the other functions leave the registers untouched. The pointer lives in video memory as
 * a changed attribute, so whatever moves or hides it must first restore the saved one.
 */
#include "pc/mouse_driver.h"

#include <algorithm>
#include <cstring>

#include "pc/machine.h"
#include "pc/video.h"

namespace pc {
namespace {

constexpr int kUnitsPerCell = 8;
constexpr int kMaxX = (kColumns - 1) * kUnitsPerCell + kUnitsPerCell - 1;  // 639
constexpr int kMaxY = (kRows - 1) * kUnitsPerCell + kUnitsPerCell - 1;     // 199

// While drawn is true, saved_attribute holds the real colours of drawn_cell, and video memory
// holds the inverted ones.
struct Driver {
  bool installed;
  int x, y;
  uint16_t held;        // bit 0 left, bit 1 right
  uint16_t presses[2];
  uint16_t last_press_x[2], last_press_y[2];
  int min_x, max_x, min_y, max_y;
  int visibility;       // 0 shown, below 0 hidden (the driver's own counter)
  bool drawn;
  int drawn_cell;
  uint8_t saved_attribute;
};

Driver driver;
DriverObserver observer = nullptr;

// Counts cells from 0 along the rows: with 80 columns, x 17 and y 9 give 1 * 80 + 2 = 82.
int cell_index() { return (driver.y / kUnitsPerCell) * kColumns + driver.x / kUnitsPerCell; }

// Screen mask 0x77FF, cursor mask 0x7700: the character stays, the colours
// invert, intensity and blink go.
void draw_pointer() {
  if (driver.drawn || driver.visibility < 0) return;
  driver.drawn_cell = cell_index();
  uint8_t& attribute = video.bytes[driver.drawn_cell * 2 + 1];
  driver.saved_attribute = attribute;
  // For example, 0x1F becomes 0x17 under the mask and 0x60 once inverted.
  attribute = static_cast<uint8_t>((attribute & 0x77) ^ 0x77);
  driver.drawn = true;
}

void erase_pointer() {
  if (!driver.drawn) return;
  video.bytes[driver.drawn_cell * 2 + 1] = driver.saved_attribute;
  driver.drawn = false;
}

void clamp_position() {
  driver.x = std::clamp(driver.x, driver.min_x, driver.max_x);
  driver.y = std::clamp(driver.y, driver.min_y, driver.max_y);
}

void move_to(int x, int y) {
  int before = cell_index();
  driver.x = x;
  driver.y = y;
  clamp_position();
  // Compared after clamping, so a move within one cell, or one stopped by the range, leaves video
  // memory alone.
  if (driver.drawn && cell_index() != before) {
    erase_pointer();
    draw_pointer();
  }
}

void set_range(int& low, int& high, int a, int b, int limit) {
  // Limits given in the wrong order still make a valid range, which std::clamp needs in
  // clamp_position.
  if (a > b) std::swap(a, b);
  low = std::clamp(a, 0, limit);
  high = std::clamp(b, 0, limit);
}

void reset_state() {
  // The counter is set to hidden below, so a pointer still drawn has to give its cell back here.
  erase_pointer();
  driver.x = kMaxX / 2 + 1 - kUnitsPerCell / 2;  // the centre cell
  driver.y = kMaxY / 2 + 1 - kUnitsPerCell / 2;
  driver.presses[0] = driver.presses[1] = 0;
  driver.min_x = 0;
  driver.max_x = kMaxX;
  driver.min_y = 0;
  driver.max_y = kMaxY;
  driver.visibility = -1;
}

void call(MouseRegisters& r) {
  if (r.ax == kMouseReset) {
    driver.installed = host().pointing_device();
    if (!driver.installed) {
      r.ax = 0;
      return;
    }
    reset_state();
    r.ax = 0xFFFF;
    r.bx = 2;
    return;
  }
  if (!driver.installed) return;
  switch (r.ax) {
    case kShowPointer:
      // The counter stops at 0, but hides add up: after two hides from 0 it stands at -2, and one
      // show leaves the pointer hidden at -1.
      if (driver.visibility < 0) ++driver.visibility;
      draw_pointer();
      break;
    case kHidePointer:
      erase_pointer();
      --driver.visibility;
      break;
    case kPositionAndButtons:
      r.bx = driver.held;
      r.cx = static_cast<uint16_t>(driver.x);
      r.dx = static_cast<uint16_t>(driver.y);
      break;
    case kSetPosition:
      // Read as signed, a position left of or above the screen stays negative and is clamped to
      // the least allowed value.
      move_to(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      break;
    case kPressData: {
      int b = r.bx;
      r.ax = driver.held;
      if (b == 0 || b == 1) {
        r.bx = driver.presses[b];
        r.cx = driver.last_press_x[b];
        r.dx = driver.last_press_y[b];
        driver.presses[b] = 0;
      } else {
        r.bx = 0;
      }
      break;
    }
    case kHorizontalRange:
      set_range(driver.min_x, driver.max_x, static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), kMaxX);
      // Moving to the same place pulls the pointer inside the new range at once.
      move_to(driver.x, driver.y);
      break;
    case kVerticalRange:
      set_range(driver.min_y, driver.max_y, static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), kMaxY);
      move_to(driver.x, driver.y);
      break;
    default:
      break;
  }
}

}  // namespace

void reset_mouse_driver() {
  // Forgets a drawn pointer without restoring its cell; reset_machine has already reset the video
  // memory that the saved attribute belonged to.
  std::memset(&driver, 0, sizeof driver);
  driver.max_x = kMaxX;
  driver.max_y = kMaxY;
  driver.visibility = -1;
  observer = nullptr;
}

void mouse_interrupt(MouseRegisters& regs) {
  // A loop that only polls the mouse still acts on a break or hang-up here, and the program may
  // end in this call.
  service_signals();
  MouseRegisters before = regs;
  call(regs);
  if (observer) observer(before, regs);
}

void move_pointer_to_cell(int col, int row) { move_pointer_within_cell(col, row, 0); }

void move_pointer_within_cell(int col, int row, int unit_row) {
  col = std::clamp(col, 1, kColumns);
  row = std::clamp(row, 1, kRows);
  move_to((col - 1) * kUnitsPerCell, (row - 1) * kUnitsPerCell + std::clamp(unit_row, 0, kUnitsPerCell - 1));
}


void set_button(int button, bool down) {
  if (button != 0 && button != 1) return;
  uint16_t bit = static_cast<uint16_t>(1u << button);
  // Only the change from up to down counts as a press, so a repeated report adds none. The press
  // is recorded at the current position, so the host has to move the pointer first.
  if (down && !(driver.held & bit)) {
    driver.held |= bit;
    ++driver.presses[button];
    driver.last_press_x[button] = static_cast<uint16_t>(driver.x);
    driver.last_press_y[button] = static_cast<uint16_t>(driver.y);
  } else if (!down) {
    driver.held &= static_cast<uint16_t>(~bit);
  }
}

void observe_driver(DriverObserver o) { observer = o; }

void copy_video_without_pointer(uint8_t out[]) {
  std::memcpy(out, video.bytes, kVideoBytes);
  // Only the copy is mended; the pointer stays drawn on the screen.
  if (driver.drawn) out[driver.drawn_cell * 2 + 1] = driver.saved_attribute;
}

}  // namespace pc
