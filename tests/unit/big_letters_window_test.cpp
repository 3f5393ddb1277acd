// Alt-T on the scripted host: a line of text in big letters floats in block
// mode and stamps where clicked, letter for letter as figlet prints it;
// PgUp and PgDn step the font; Esc leaves everything as it was. And the
// window alone, with no font anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/modes_state.h"
#include "pc/keyboard.h"
#include "tests/support/command_lines.h"
#include "tests/support/layer_host.h"
#include "tests/support/test_screens.h"
#include "tests/unit/editing_fixture.h"
#include "ui/big_letters_window.h"
#include "ui/ui_state.h"

using namespace script;
using namespace editing;

namespace {

constexpr uint16_t kAltT = 0x1400, kPgDn = 0x5100, kPgUp = 0x4900, kEnter = 0x1C0D, kEsc = 0x011B;

// figlet's lines of the text in a font, or nothing when figlet is missing.
std::vector<std::string> figlet(const std::string& font, const std::string& text) {
  return support::command_lines("figlet -w 1000 -f " + font + " " + text + " 2>/dev/null");
}

class BigLettersWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (figlet("standard", "x").empty()) GTEST_SKIP() << "needs figlet (apt-get install figlet)";
  }
  WorkDir dir;
};

// Enter, then a click at (5, 3) in block mode: the letters from there, in
// the paint colours of start-up (grey on blue).
TEST_F(BigLettersWindow, EnterFloatsTheLettersAndAClickStampsThem) {
  const Screen doc = support::blank_screen(0x07);
  Script s = Script().key(kAltT).text("Hi").key(kEnter).move(5, 3);
  s = then(s, drag({{5, 3}}));
  s.move(60, 24);
  run_on(doc, s);
  ASSERT_EQ(modes_state.mode, EditMode::Block);
  EXPECT_FALSE(modes_state.text_editing);
  const std::vector<std::string> want = figlet("standard", "Hi");
  ASSERT_FALSE(want.empty());
  const Screen now = document();
  for (size_t r = 0; r < want.size(); ++r) {
    for (size_t c = 0; c < want[r].size(); ++c) {
      const int col = 5 + static_cast<int>(c), row = 3 + static_cast<int>(r);
      EXPECT_EQ(ch_of(now, col, row), static_cast<uint8_t>(want[r][c])) << col << "," << row;
      EXPECT_EQ(attr_of(now, col, row), 0x17) << col << "," << row;
    }
  }
  EXPECT_EQ(attr_of(now, 4, 3), 0x07) << "nothing left of the letters";

  // The stamp is one step.
  Script undone = s;
  undone.key(alt('z')).key(kEsc);  // the copy dropped, so only the document shows
  run_on(doc, undone);
  EXPECT_EQ(differences(doc, document()).size(), 0u);
}

// The window names the font; PgDn names another, PgUp the first again.
TEST_F(BigLettersWindow, PgDnAndPgUpStepTheFont) {
  run_on(support::blank_screen(0x07), Script().key(kAltT));
  const std::string first = row_text(3, 4, 60);
  EXPECT_EQ(first.rfind("Font: standard (", 0), 0u) << first;
  run_on(support::blank_screen(0x07), Script().key(kAltT).key(kPgDn));
  const std::string second = row_text(3, 4, 60);
  EXPECT_EQ(second.rfind("Font: ", 0), 0u) << second;
  EXPECT_NE(second, first);
  run_on(support::blank_screen(0x07), Script().key(kAltT).key(kPgDn).key(kPgUp));
  EXPECT_EQ(row_text(3, 4, 60), first);
}

// Esc: the screen as it was, still text editing, nothing floats; the text
// typed comes back at the next Alt-T.
TEST_F(BigLettersWindow, EscLeavesEverythingAsItWasAndTheTextIsKept) {
  const Screen doc = pattern(3);
  run_on(doc, Script().key(kAltT).text("Go").key(kEsc));
  EXPECT_EQ(differences(doc, document()).size(), 0u);
  EXPECT_TRUE(modes_state.text_editing);
  EXPECT_FALSE(modes_state.block.floating);
  run_on(doc, Script().key(kAltT).text("Go").key(kEsc).key(kAltT));
  EXPECT_EQ(row_text(4, 4, 11), "Text: Go");
}

}  // namespace

namespace {

class BigLettersWithoutFonts : public layer::LayerTest {};

// No font anywhere: the window says where fonts are looked for, and a key
// closes it with nothing made.
TEST_F(BigLettersWithoutFonts, TheWindowSaysWhereFontsAreLookedFor) {
  boot_mouse();
  ui_state.fonts_read = true;
  ui_state.fonts.clear();
  std::string shown;
  host.inputs.push_back([&] {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) shown += static_cast<char>(ch_at(col, row));
      shown += '\n';
    }
    pc::store_key(0x1C0D, 0);
  });
  letters::Letters made;
  EXPECT_FALSE(ask_big_letters(0x17, made));
  EXPECT_NE(shown.find("No fonts found."), std::string::npos) << shown;
  EXPECT_NE(shown.find("/usr/share/figlet"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/vellumix/fonts"), std::string::npos) << shown;
  EXPECT_EQ(made.width, 0);
}

}  // namespace
