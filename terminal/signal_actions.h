// What a host does on the signals it noted (terminal/signals.h), in its
// main flow. Breaks and hang-ups go to pc, which acts on them at its next
// query or wait; a suspend stops the process until it is continued; after a
// stop, a continue or (where the picture follows the terminal's size) a
// resize, the host draws its picture whole.
#pragma once

namespace term::signals {

class Actions {
 public:
  // Before the process stops; false where it is not to stop now.
  virtual bool before_stop() { return true; }
  // Continued after our own stop.
  virtual void after_stop() {}
  // Continued after a stop from outside.
  virtual void continued() {}
  // Whether a resize changes the picture.
  virtual bool follows_size() const { return false; }
  // The picture may be gone: draw it whole.
  virtual void redraw() = 0;

 protected:
  ~Actions() = default;
};

// Takes what was noted and acts on it.
void act_on(Actions& host);

}  // namespace term::signals
