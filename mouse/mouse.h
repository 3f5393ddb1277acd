// The program's only access to the mouse: cells, buttons and yes-or-no
// answers over the int 33h driver.
#pragma once
#include <cstdint>

enum class Button : int16_t { Left = 0, Right = 1, Either = 2 };

// The program's own record of whether it has the pointer shown.
extern int16_t pointer_visible;

void mouse_call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
int mouse_reset();
void mouse_place(int col, int row);
void mouse_show();
void mouse_hide();
void mouse_cell(int& col, int& row);
// The driver's position in its units, eight to a cell.
void mouse_units(int& x, int& y);
int mouse_pressed_since(Button button);
int mouse_held(Button button);
void mouse_confine(int left, int top, int right, int bottom);
// As at load: the pointer not shown.
void reset_mouse_services();
