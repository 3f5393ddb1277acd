/*
 * Holds the run's one screen_state and resets it member by member.
 */
#include "screen/screen_state.h"

ScreenState screen_state;

void ScreenState::reset() {
  covers = Covers();
  baseline = Baseline();
  file = FileRecord();
  made_up_name.clear();
  history = UndoSteps();
  step_under_way = UndoStepUnderWay();
}
