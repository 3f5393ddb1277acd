// The mode records: one for each mode, in the order of the mode values,
// each named as the status row shows it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "modes/mouse_mode.h"

namespace {

TEST(MouseModes, OneRecordForEachModeInTheOrderOfTheirValues) {
  const char* const names[] = {"BOX", "DRAW", "LINE", "FRAME", "FILL", "BLOCK", "HALF"};
  ASSERT_EQ(mouse_mode_count(), 7);
  for (int i = 0; i < mouse_mode_count(); ++i) {
    const MouseMode& m = mouse_mode(static_cast<EditMode>(i));
    EXPECT_EQ(static_cast<int>(m.mode), i);
    EXPECT_STREQ(m.name, names[i]);
    EXPECT_NE(m.press, nullptr) << m.name;
  }
}

// Only block mode shows something over the document between presses, and
// it takes its presses' steps itself.
TEST(MouseModes, BlockModeAloneCoversAndMakesItsOwnSteps) {
  for (int i = 0; i < mouse_mode_count(); ++i) {
    const MouseMode& m = mouse_mode(static_cast<EditMode>(i));
    bool block = m.mode == EditMode::Block;
    EXPECT_EQ(m.cover != nullptr, block) << m.name;
    EXPECT_EQ(m.press_is_step, !block) << m.name;
    // Half-block mode leaves to stop asking for the place within the cell.
    bool half = m.mode == EditMode::HalfBlock;
    EXPECT_EQ(m.leave != nullptr, block || half) << m.name;
    EXPECT_EQ(m.enter != nullptr, half) << m.name;
  }
}

}  // namespace
