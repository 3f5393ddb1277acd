// The frame every window opens over the screen: what it puts back, what it
// keeps, the document it names for the hang-up copy, and the slips it stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/banner.h"
#include "app/start_up.h"
#include "console/console.h"
#include "modes/colour_pickers.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "screen/cell_operations.h"
#include "screen/document_cover.h"
#include "tests/unit/editing_fixture.h"
#include "tests/support/layer_host.h"
#include "ui/file_dialogs.h"
#include "ui/help_window.h"
#include "ui/overwrite_question.h"
#include "ui/window_frame.h"
#include "ui/windows.h"

namespace {

using editing::Screen;

// Key words as typed: scan code and character.
constexpr uint16_t kKeyY = 0x1579, kKeyN = 0x316E, kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyA = 0x1E61, kKeyH = 0x2368, kKeyX = 0x2D78, kKeyZ = 0x2C7A;
constexpr int kHangUpStatus = 143;

// The editor waiting over a document, pointer shown, in a directory of its
// own; the hang-up hook is the one start-up installs.
class FrameTest : public layer::LayerTest {
 protected:
  // The base fixture is set up first, since the mouse, the screen pattern and the streams set here
  // all sit on it. The snapshot in document is what later comparisons treat as the uncovered
  // screen.
  void SetUp() override {
    LayerTest::SetUp();
    boot_mouse();
    fill_pattern(3);
    mouse_show();
    document = support::document();
    file_name.set_name("pic.bin");
    pc::set_hang_up_handler(write_emergency_copy);
    err = std::tmpfile();
    pc::set_standard_streams(nullptr, err);
  }
  void TearDown() override {
    // The layer lets go of err before it is closed, so nothing is left writing to a closed stream.
    pc::set_standard_streams(nullptr, nullptr);
    std::fclose(err);
    LayerTest::TearDown();
  }
  // Characters only, read along one row; attributes are not looked at.
  static std::string text_at(int col, int row, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(ch_at(col + static_cast<int>(i), row));
    return s;
  }
  // The key is queued in host.inputs, not stored at once, so a test types its answer before it
  // calls the function that waits for one.
  void type(uint16_t word) {
    host.inputs.push_back([word] { pc::store_key(word, 0); });
  }
  // Rewinds first, so each call returns the whole text from the start. The character is held in an
  // int to keep EOF apart from the byte 0xFF.
  std::string error_text() const {
    std::rewind(err);
    std::string s;
    for (int c; (c = std::fgetc(err)) != EOF;) s += static_cast<char>(c);
    return s;
  }

  editing::WorkDir dir;
  Screen document;
  std::FILE* err = nullptr;
};

// Opening hides the pointer and covers the document once; the three ways of closing all uncover it
// but differ in whether the saved screen and the pointer come back.
TEST_F(FrameTest, EachCloseLeavesTheDocumentUncovered) {
  struct Case {
    const char* what;
    void (*close)(const WindowFrame&);
    bool screen_back;
    int pointer_after;
  } cases[] = {
      {"close", close_frame, true, 1},
      {"put back", put_back_frame, true, 0},
      {"keeping the screen", close_frame_keeping_screen, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowFrame frame;
    open_frame(frame);
    EXPECT_EQ(pointer_visible, 0);
    EXPECT_EQ(document_cover_depth(), 1);
    // Something has to be drawn over the document, or the copy taken below would match the screen
    // as well and prove nothing.
    fill_rect(10, 5, 30, 9, 'w', 0x1F);
    Screen window = support::document();
    // 80 columns by 25 rows at two bytes a cell, character and attribute, make 4000 bytes.
    Screen copy(4000);
    copy_document(copy.data());
    EXPECT_EQ(copy, document) << "the window is not the document";

    c.close(frame);
    EXPECT_EQ(document_cover_depth(), 0);
    EXPECT_EQ(pointer_visible, c.pointer_after);
    EXPECT_EQ(support::document(), c.screen_back ? document : window);
    copy_document(copy.data());
    EXPECT_EQ(copy, support::document()) << "uncovered, the screen is the document";

    // One of the closes leaves the window's cells behind, and two leave the pointer hidden, so
    // screen and pointer are reset by hand for the next case.
    mouse_hide();
    restore_text(1, 1, 80, 25, document.data());
    mouse_show();
  }
}

TEST_F(FrameTest, AYesLeavesTheQuitQuestionUpAndANoPutsTheScreenBack) {
  struct Case {
    uint16_t answer;
    int result;
  } cases[] = {{kKeyY, 1}, {kKeyN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result ? "y" : "n");
    // Queued before the call, because confirm_quit returns only once it has its answer.
    type(c.answer);
    EXPECT_EQ(confirm_quit(), c.result);
    bool question_up = text_at(26, 12, 24) == "    Do you want to quit?" && text_at(26, 15, 15) == "         y or n";
    EXPECT_EQ(question_up, c.result == 1);
    if (c.result == 0) {
      EXPECT_EQ(support::document(), document);
    }
    EXPECT_EQ(document_cover_depth(), 0);
    EXPECT_EQ(pointer_visible, 1);

    // After a yes the question is still on the screen, so the document is put back before the next
    // pass.
    mouse_hide();
    restore_text(1, 1, 80, 25, document.data());
    mouse_show();
  }
}

// A slip in opening and closing windows stops the program on the spot
// instead of naming a stale buffer as the document.
using FrameDeathTest = FrameTest;

TEST_F(FrameDeathTest, AMismatchedCoverAborts) {
  // Static, so the lambdas below can name the buffers without capturing; only a lambda without
  // captures converts to the plain function pointer in slip.
  static ScreenImage a, b;
  struct Case {
    const char* what;
    void (*slip)();
  } cases[] = {
      {"nothing covered", [] { uncover_document(a); }},
      {"the outer closed first",
       [] {
         cover_document(a);
         cover_document(b);
         uncover_document(a);
       }},
      {"closed twice",
       [] {
         cover_document(a);
         uncover_document(a);
         uncover_document(a);
       }},
      {"another buffer",
       [] {
         cover_document(a);
         uncover_document(b);
       }},
      {"more windows than can be open",  // sixteen deep at the most
       [] {
         // Sixteen covers fit, so the seventeenth is the one that must abort.
         for (int i = 0; i < 17; ++i) cover_document(a);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The slip runs in a child process, so the covers it leaves behind do not reach the next case.
    // The text is matched against what the child writes to its error stream.
    EXPECT_DEATH(c.slip(), "document cover fault");
  }
}

// The inner frame covered last, so closing the outer one hands back a buffer that is not the
// latest cover.
void close_the_outer_frame_first() {
  WindowFrame outer, inner;
  open_frame(outer);
  open_frame(inner);
  close_frame(outer);
}

TEST_F(FrameDeathTest, AFrameLeftOpenUnderAClosedOneAborts) {
  EXPECT_DEATH(close_the_outer_frame_first(), "document cover fault");
}

TEST_F(FrameTest, NestedFramesThatCloseInOrderDoNotAbort) {
  WindowFrame outer, inner;
  open_frame(outer);
  // The inner frame now saves a screen full of 'o' while the outer one holds the document, so only
  // closing inner and then outer ends with the document showing.
  fill_rect(1, 1, 80, 25, 'o', 0x1F);
  open_frame(inner);
  EXPECT_EQ(document_cover_depth(), 2);
  close_frame(inner);
  close_frame(outer);
  EXPECT_EQ(document_cover_depth(), 0);
  EXPECT_EQ(support::document(), document);
}

struct HangUpCase {
  const char* name;
  std::vector<uint16_t> keys;  // typed before the hang-up
  void (*open)();
  // Found by GoogleTest when it prints a parameter, so a failure shows the case's name and not its
  // raw bytes.
  friend void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }
};

// FrameTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HangUpInAWindow : public FrameTest, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(HangUpInAWindow, TheCopyIsTheDocumentNotTheWindow) {
  const HangUpCase& c = GetParam();
  for (uint16_t word : c.keys) type(word);
  // Queued behind the keys, so the window takes those first and meets the hang-up while it waits
  // for more.
  host.inputs.push_back([] { pc::take_hang_up(kHangUpStatus); });
  // Stays at -1 if the window returns normally, which the assertion below then reports.
  int status = -1;
  try {
    c.open();
  } catch (const layer::ProcessEnded& ended) {
    status = ended.status;
  }
  ASSERT_EQ(status, kHangUpStatus) << "the window ended otherwise";
  // If the screen already matched the document, the saved copy would match it too and would not
  // show which of the two was written.
  EXPECT_NE(support::document(), document) << "the window was up";
  EXPECT_EQ(support::read_file("pic.bin.save"), document);
  EXPECT_NE(error_text().find("pic.bin.save"), std::string::npos) << error_text();
}

// The x in the quit question is no answer, so that window is still waiting when the hang-up comes.
// In the last case no file z exists in the test's directory, so Enter brings up the error over the
// load window. The case names become part of the test names and so hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Windows, HangUpInAWindow,
    ::testing::Values(HangUpCase{"Banner", {}, show_banner}, HangUpCase{"Help", {}, show_help},
                      HangUpCase{"QuitQuestion", {kKeyX}, [] { confirm_quit(); }},
                      HangUpCase{"OverwriteQuestion", {}, [] { confirm_overwrite("pic.bin"); }},
                      HangUpCase{"ColourPicker", {}, pick_foreground},
                      HangUpCase{"BackgroundPicker", {}, pick_background},
                      HangUpCase{"LoadWindowWithANameHalfTyped", {kKeyH, kKeyA}, [] { load_dialog(file_name); }},
                      HangUpCase{"SaveWindowWithANameHalfTyped", {kKeyH, kKeyA}, [] { save_dialog(file_name); }},
                      HangUpCase{"Error", {}, [] { show_error("The file x could not be loaded!"); }},
                      // Two windows deep: the copy is what the outer one saved.
                      HangUpCase{"ErrorOverTheLoadWindow", {kKeyZ, kKeyEnter}, [] { load_dialog(file_name); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
