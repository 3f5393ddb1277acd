#include "ui/overwrite_question.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "mouse/mouse.h"
#include "screen/screen_image.h"
#include "ui/window_frame.h"
#include "ui/windows.h"

namespace {

constexpr int kLeft = 15, kTop = 10, kRight = 65, kBottom = 15;
constexpr int kTextCol = kLeft + 2;
// What fits between the text's column and the inside's right edge.
constexpr size_t kNameRoom = kRight - 1 - kTextCol;

// A long name keeps its end, where the file's own name is.
std::string fitted(const char* name) {
  size_t length = std::strlen(name);
  if (length <= kNameRoom) return name;
  return "..." + std::string(name + length - (kNameRoom - 3));
}

}  // namespace

int confirm_overwrite(const char* name, OverwriteReason why) {
  WindowFrame frame;
  set_cursor_shape(CursorShape::None);
  open_frame(frame);
  plain_title = true;
  open_window(kLeft, kTop, kRight, kBottom, 31, "");
  set_screen_window();
  go_to(kTextCol, kTop + 2);
  write_text(fitted(name).c_str());
  go_to(kTextCol, kTop + 3);
  write_text(why == OverwriteReason::Exists ? "exists. Overwrite? (y/n)" : "changed on disk. Overwrite? (y/n)");
  mouse_show();
  set_cursor_shape(CursorShape::Normal);
  int answer = typed_yes_or_no() == 'y' ? 1 : 0;
  set_cursor_shape(CursorShape::None);
  close_frame(frame);
  return answer;
}
