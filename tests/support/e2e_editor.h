// The editor under test at a real terminal: started in a fresh directory on
// a picture, its banner closed, and the test's own account of what the
// canvas must show as it types, clicks and paints.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/picture_checks.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace e2e {

using support::TempDir;
using support::write_file;
// A file's bytes as a string, as Picture::bytes() holds them.
inline std::string read_file(const std::filesystem::path& path) { return support::read_file<std::string>(path); }

using Pos = std::pair<int, int>;  // 0-based (column, row)

// The start-up banner's line: the first frame shows it over the document.
inline constexpr std::string_view kBannerLine = "ENDOOM editing utility for DOOM";
// Waits for the first frame: the terminal taken over and the banner up.
bool wait_for_banner(PtyTerminal& t, Millis timeout = kPatience);
// With the banner up: moves the pointer to the cell, closes the banner with
// a key and waits until the canvas shows the picture with the pointer there.
// Returns what is still wrong then; empty when the picture is shown.
std::string close_banner(PtyTerminal& t, const Picture& picture, std::pair<int, int> pointer = {79, 24});

// The editor with these arguments, started in dir.
StartOptions editor(std::vector<std::string> args, const std::filesystem::path& dir);
// The path of the built editor.
std::string editor_binary();

// The attribute text editing gives a character typed over a cell: the
// cell's background (and blink bit), the current foreground.
inline uint8_t typed_attr(uint8_t cell_attr, uint8_t foreground = 0x07) {
  return static_cast<uint8_t>((cell_attr & 0xF0) + foreground);
}

struct Editor {
  TempDir dir;
  PtyTerminal t;
  Picture doc;  // what the canvas must show, the pointer aside
  std::optional<Pos> pointer = Pos{79, 24};  // nullopt while a stroke hides it

  Editor() = default;
  explicit Editor(Pos pointer_at) : pointer(pointer_at) {}

  // dir/pic.bin holding the picture, the editor started on it (or with
  // these options) and its banner up.
  void start(const Picture& picture);
  void start(const Picture& picture, const StartOptions& options);
  // The same, then the banner closed with the pointer at its cell.
  void open(const Picture& picture);
  void open(const Picture& picture, const StartOptions& options);

  // The canvas shows the picture (or the document), with the pointer where
  // it is; waits for it.
  ::testing::AssertionResult shows(const Picture& picture);
  ::testing::AssertionResult shows_doc() { return shows(doc); }
  // The text cursor visible, as an underline, on the cell.
  ::testing::AssertionResult cursor_at(Pos want);
  // dir/name holds exactly these bytes; waits for a save to land.
  ::testing::AssertionResult file_holds(const std::string& name, const std::string& bytes);

  // Types printable ASCII as text editing does: over the cell, keeping its
  // background, in the foreground given, then on to the next cell in
  // reading order. Returns the cell where typing goes on.
  Pos type(Pos at, std::string_view text, uint8_t foreground = 0x07);
  // The left button going down, moving or going up at the cell; the
  // pointer follows unless a stroke hides it.
  void mouse(MouseAction action, Pos at);
  // The pointer moved without a button.
  void hover(Pos at);
  void click(Pos at);
  // Box ('b') or drawing ('d') mode: the text cursor goes off.
  void switch_mode(char letter);
  // Opens a dialog with its key, types a name into it and presses Enter.
  void dialog(std::string_view opening_key, std::string_view title, const std::string& name);
};

}  // namespace e2e
