// How a host hands its input to pc in a wait. Every key goes at once, but
// the program polls the mouse, so it sees each move, press and release on a
// pass of its own, in order, even when they came together or one after the
// other within a wait: a mouse event ends the wait. A key that finds
// the keyboard buffer full after other input was handed over is held for the
// next wait; one that finds it full with nothing handed over since the last
// wait is lost, as on a PC: keeping it would leave a program that waits for
// the mouse stuck behind it.
#pragma once
#include "terminal/hand_over.h"
#include "terminal/input_event.h"

namespace term {

// What handing over came to, in rising order: a wait keeps the most of what
// its passes found.
enum class Pass {
  Nothing,  // nothing reached pc
  Handed,   // input reached pc; more may be taken in this wait
  Stop,     // input reached pc; the rest waits for the program's next wait
};

// Where a host's input comes from, and how pc is given it.
class InputSource {
 public:
  // Takes the next complete event; false when there is none.
  virtual bool next(InputEvent& event) = 0;
  // Whether another complete event is there to take.
  virtual bool pending() const = 0;
  // pc's side of one event: hand_over(), or what stands in for it.
  virtual HandOver give(const InputEvent& event) { return hand_over(event); }

 protected:
  ~InputSource() = default;
};

class HandOverPass {
 public:
  // Gives the held key, then the source's events, to pc until one says the
  // rest waits.
  Pass run(InputSource& source);
  // A key is held for the next wait.
  bool holding() const { return holding_; }

 private:
  InputEvent held_{};
  bool holding_ = false;
};

}  // namespace term
