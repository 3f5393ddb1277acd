/*
 * Drives the editor in a pseudo-terminal and keeps a model of what it should show. Starting writes
 * the picture to pic.bin, launches the program and waits for its banner; opening also dismisses
 * that banner. Typing and mouse calls send input and update the expected picture or pointer at
 * once, without waiting for the program. The checks then poll the terminal or the file until it
 * matches the expectation or the wait runs out.
 */
#include "tests/support/e2e_editor.h"

#include <cstdlib>

namespace e2e {

bool wait_for_banner(PtyTerminal& t, Millis timeout) {
  return t.wait_until([&] { return t.alt_screen() && t.find_text(kBannerLine); }, timeout);
}

// Returns an empty string once the picture shows, otherwise the remaining difference. The pointer
// is moved first so that its cell is known when the screen is compared.
std::string close_banner(PtyTerminal& t, const Picture& picture, std::pair<int, int> pointer) {
  t.send_mouse(MouseButton::None, pointer.first, pointer.second, MouseAction::Motion);
  t.send("x");
  // The tune plays for more than a second before the key is read.
  t.wait_until([&] { return picture_problem(t, picture, pointer).empty(); }, kPatience);
  return picture_problem(t, picture, pointer);
}

// A path compiled in wins over the environment variable; with neither, the bare name is used.
std::string editor_binary() {
#ifdef VELLUMIX_BINARY
  return VELLUMIX_BINARY;
#else
  const char* path = std::getenv("VELLUMIX_BINARY");
  return path ? path : "vellumix";
#endif
}

StartOptions editor(std::vector<std::string> args, const std::filesystem::path& dir) {
  StartOptions o;
  o.program = editor_binary();
  o.args = std::move(args);
  o.cwd = dir;
  return o;
}

// ---- Editor ------------------------------------------------------------------

void Editor::start(const Picture& picture) { start(picture, editor({"pic.bin"}, dir.path())); }

void Editor::start(const Picture& picture, const StartOptions& options) {
  doc = picture;
  write_file(dir / "pic.bin", picture.bytes());
  t.start(options);
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text() << printable(t.raw_output());
}

void Editor::open(const Picture& picture) { open(picture, editor({"pic.bin"}, dir.path())); }

void Editor::open(const Picture& picture, const StartOptions& options) {
  // A fatal assertion only leaves the function it stands in, so without this wrapper a failed
  // start would still go on to the banner.
  ASSERT_NO_FATAL_FAILURE(start(picture, options));
  ASSERT_EQ(close_banner(t, doc, pointer.value_or(Pos{79, 24})), "") << t.screen_text();
}

::testing::AssertionResult Editor::shows(const Picture& picture) {
  if (t.wait_until([&] { return picture_problem(t, picture, pointer).empty(); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << picture_problem(t, picture, pointer) << "\n" << t.screen_text();
}

::testing::AssertionResult Editor::cursor_at(Pos want) {
  auto ok = [&] {
    return t.cursor() == want && t.cursor_visible() && t.cursor_shape() == vt::kUnderlineCursor;
  };
  if (t.wait_until(ok)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cursor at (" << t.cursor().first << "," << t.cursor().second << ")"
                                       << (t.cursor_visible() ? "" : " hidden") << " shape " << t.cursor_shape()
                                       << ", want (" << want.first << "," << want.second << ")";
}

::testing::AssertionResult Editor::file_holds(const std::string& name, const std::string& bytes) {
  std::filesystem::path path = dir / name;
  // The file may not exist yet or be half written; either just counts as not ready and is polled
  // again.
  auto ok = [&] { return std::filesystem::exists(path) && read_file(path) == bytes; };
  if (t.wait_until(ok)) return ::testing::AssertionSuccess();
  if (!std::filesystem::exists(path)) return ::testing::AssertionFailure() << name << " was not written";
  return ::testing::AssertionFailure() << name << ": " << image_difference(read_file(path), bytes);
}

// Each byte fills one cell, so text must hold only characters that the editor types as themselves.
// With 80 columns, two characters from (79, 3) fill (79, 3) and (0, 4), and (1, 4) is returned;
// the last row wraps to the top.
Pos Editor::type(Pos at, std::string_view text, uint8_t foreground) {
  t.send(text);
  for (char c : text) {
    doc.set(at.first, at.second, static_cast<uint8_t>(c), typed_attr(doc.attr(at.first, at.second), foreground));
    if (++at.first == Picture::kCols) {
      at.first = 0;
      at.second = (at.second + 1) % Picture::kRows;
    }
  }
  return at;
}

void Editor::mouse(MouseAction action, Pos at) {
  t.send_mouse(MouseButton::Left, at.first, at.second, action);
  // Presses and releases move the expected pointer only if one is already tracked; hovering is
  // what starts tracking.
  if (pointer) pointer = at;
}

void Editor::hover(Pos at) {
  t.send_mouse(MouseButton::None, at.first, at.second, MouseAction::Motion);
  pointer = at;
}

void Editor::click(Pos at) {
  mouse(MouseAction::Press, at);
  mouse(MouseAction::Release, at);
}

// The hidden cursor is the sign of the switch, so call this while the cursor is visible, or the
// wait proves nothing.
void Editor::switch_mode(char letter) {
  t.send(key::ctrl(letter));
  ASSERT_TRUE(t.wait_until([&] { return !t.cursor_visible(); })) << "cursor still on after Ctrl-" << letter;
}

// Each step waits for the screen before the next keys go out. It returns right after Enter, so the
// caller must check the outcome.
void Editor::dialog(std::string_view opening_key, std::string_view title, const std::string& name) {
  t.send(opening_key);
  ASSERT_TRUE(t.wait_shown(title)) << t.screen_text();
  t.send(name);
  ASSERT_TRUE(t.wait_shown(name)) << t.screen_text();
  t.send(key::Enter);
}

}  // namespace e2e
