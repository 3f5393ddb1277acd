// The current file name: the name the document was loaded from or saved
// under, shown by the load and save windows and kept by the undo history.
#pragma once
#include <climits>
#include <cstddef>

// Room for any path the system opens, and its terminating zero.
constexpr size_t kFileNameSize = PATH_MAX;

// A name kept as typed, in storage of its own, so that what name() gives
// stays where it is for as long as the name lives (a window title reads it
// at every draw).
class FileName {
 public:
  const char* name() const { return text_; }
  bool empty() const { return text_[0] == '\0'; }
  // Whether a name fits: one longer than any path the system opens is
  // refused, never cut short.
  static bool fits(const char* name);
  // False, the name unchanged, when it does not fit.
  bool set_name(const char* name);
  void clear() { text_[0] = '\0'; }

 private:
  char text_[kFileNameSize] = {};
};
