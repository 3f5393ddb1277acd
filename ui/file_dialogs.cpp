#include "ui/file_dialogs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "screen/endoom_file.h"
#include "screen/file_record.h"
#include "screen/made_up_name.h"
#include "ui/error_text.h"
#include "ui/file_names.h"
#include "ui/line_input.h"
#include "ui/overwrite_question.h"
#include "ui/ui_state.h"
#include "ui/window_frame.h"
#include "ui/windows.h"

namespace {

constexpr int16_t kNameLength = 33;

struct Dialog {
  const char* title;
  const char* label;
  int first_fill_attr;
};

// Draws the window with the current name and returns the first key.
int open_dialog(const Dialog& dialog, const char* name, WindowFrame& frame) {
  open_frame(frame);
  open_window(13, 9, 67, 13, 31, dialog.title);
  fill_rect(31, 11, 64, 11, ' ', dialog.first_fill_attr);
  set_text_attribute(23);
  go_to(4, 2);
  write_text(dialog.label);
  set_text_attribute(7);
  go_to(18, 2);
  write_text(shown_name(name).c_str());
  while (!key_waiting()) pc::idle();
  return read_char();
}

int16_t type_name(int first_key, char* typed) {
  unread_char(first_key);
  fill_rect(31, 11, 64, 11, ' ', 7);
  go_to(18, 2);
  set_cursor_shape(CursorShape::Normal);
  set_window(31, 11, 64, 11);
  int16_t result = read_line(typed, kNameLength);
  set_cursor_shape(CursorShape::None);
  return result;
}

// The message of a failed load or save, with the name as the window shows
// it; a control character typed into the name shows as ?. A name longer
// than a line of the error window loses its middle, so the sentence reads
// whole.
std::string printable(std::string shown) {
  for (char& c : shown) {
    if (static_cast<uint8_t>(c) < 0x20) c = '?';
  }
  return shortened_in_middle(shown, kErrorLineRoom);
}

void show_message(const std::string& text) {
  char message[128];
  std::snprintf(message, sizeof message, "%s", text.c_str());
  set_screen_window();
  mouse_show();
  show_error(message);
  mouse_hide();
}

constexpr const char* kNotLoaded = "loaded";
constexpr const char* kNotSaved = "saved";

void report(const char* failed, const std::string& shown) {
  show_message("The file " + printable(shown) + " could not be " + failed + "!");
}

// A reason as a sentence of its own.
std::string sentence(std::string reason) {
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  return reason + ".";
}

// A load that failed; a picture that could not be read says why.
void report_load(const std::string& shown) {
  const std::string reason = load_failure_reason();
  if (reason.empty()) {
    report(kNotLoaded, shown);
  } else {
    show_message("The file " + printable(shown) + " could not be loaded! " + sentence(reason));
  }
}

// Another program held the file's write lock all the while this one waited.
void report_busy(const std::string& shown) { show_message(printable(shown) + " is being written by another program"); }


// Writes the document under path, unless the file changed on disk since this
// editor read or wrote it and the user keeps that version. A failed save is
// always reported, so no one quits believing the work is kept. True when the
// file was written.
bool save_reporting(const char* path, const std::string& shown) {
  // Another program may replace the file while this one waits for its
  // lock: the question is asked again about the new one.
  for (int tries = 0; tries < 3; ++tries) {
    if (changed_on_disk(path) && !confirm_overwrite(shown.c_str())) return false;
    // The file as it is now: unchanged since read, or the one agreed to.
    RememberedFile expected;
    file_on_disk(path, expected);
    switch (save_image_expecting(path, expected)) {
      case kSaved:
        return true;
      case kSaveChanged:
        continue;
      case kSaveBusy:
        report_busy(shown);
        return false;
      case kSaveFailed:
        break;
    }
    break;
  }
  report(kNotSaved, shown);
  return false;
}

// The current name may be one the editor made up: a file that has it, and
// that this editor neither read nor wrote, is someone else's and is written
// over only when the user says so.
void save_current(const char* path, const std::string& shown) {
  if (!made_up_name_taken(path)) {
    save_reporting(path, shown);
  } else if (confirm_overwrite(shown.c_str(), OverwriteReason::Exists)) {
    // Never read, so never "changed on disk": only the lock is waited for.
    save_reporting(path, shown);
  }
}

void close_dialog() {
  set_screen_window();
  set_text_attribute(7);
  mouse_show();
}

}  // namespace

void load_dialog(FileName& name) {
  WindowFrame frame;
  char typed[kNameLength + 1] = "";
  int first = open_dialog({"Load a file", "File to load:", 7}, name.name(), frame);
  // Pasted text starts a new name, even a pasted Enter or Esc.
  bool typed_first = char_paste_state() == 0;
  if (first == 13 && typed_first) {
    // A loaded image replaces the screen, dialog and all.
    if (load_image(name.name())) {
      close_frame_keeping_screen(frame);
      name.set_name(loaded_name());
    } else {
      put_back_frame(frame);
    }
  } else if (first == 27 && typed_first) {
    put_back_frame(frame);
  } else if (type_name(first, typed) < 0) {
    put_back_frame(frame);
  } else if (std::string path; typed_name_path(typed, path) && load_image(path.c_str())) {
    close_frame_keeping_screen(frame);
    name.set_name(loaded_name());
  } else {
    report_load(typed);
    put_back_frame(frame);
  }
  close_dialog();
}

bool ask_picture(int columns, int rows, std::vector<uint8_t>& cells) {
  WindowFrame frame;
  char typed[kNameLength + 1] = "";
  std::string& last = ui_state.last_picture;
  int first = open_dialog({"Convert a picture", "Picture:", 7}, last.c_str(), frame);
  bool typed_first = char_paste_state() == 0;
  std::string path, shown;
  if (first == 13 && typed_first && !last.empty()) {
    path = last;
    shown = shown_name(last.c_str());
  } else if (first == 27 && typed_first) {
    // Cancelled.
  } else if (type_name(first, typed) >= 0 && typed[0]) {
    shown = typed;
    if (!typed_name_path(typed, path)) {
      put_back_frame(frame);
      report(kNotLoaded, typed);
      close_dialog();
      return false;
    }
  }
  put_back_frame(frame);
  bool made = false;
  if (!path.empty()) {
    last = path;
    const std::string reason = picture_cells(path.c_str(), columns, rows, cells);
    made = reason.empty();
    if (!made) show_message("The picture " + printable(shown) + " could not be converted! " + sentence(reason));
  }
  close_dialog();
  return made;
}

void save_dialog(FileName& name) {
  WindowFrame frame;
  char typed[kNameLength + 1] = "";
  int first = open_dialog({"Save a file", "File to save:", 0}, name.name(), frame);
  bool typed_first = char_paste_state() == 0;
  // The dialog leaves the screen before the file is written, so the file
  // holds the document.
  if (first == 13 && typed_first) {
    put_back_frame(frame);
    save_current(name.name(), shown_name(name.name()));
  } else if (first == 27 && typed_first) {
    put_back_frame(frame);
  } else {
    int16_t result = type_name(first, typed);
    put_back_frame(frame);
    std::string path;
    if (result < 0) {
      // Cancelled.
    } else if (!typed_name_path(typed, path)) {
      report(kNotSaved, typed);
    } else if (save_reporting(path.c_str(), typed)) {
      name.set_name(path.c_str());
    }
  }
  close_dialog();
}
