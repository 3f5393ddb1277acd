// The input decoder: a pure state machine from terminal bytes to key words
// and mouse events. It never reads a descriptor and never looks at a clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "terminal/input_event.h"
#include "terminal/key_tables.h"

namespace term {

// What the terminal said when asked about pointer pixels, as last heard.
struct TerminalAnswers {
  // DECRQM's answer for mode 1016 (0 not known to it, 1 set, 2 reset, ...);
  // -1 while none came.
  int pixel_mode = -1;
  // A text cell in pixels (CSI 16 t's answer) and the text area in pixels
  // (CSI 14 t's); 0 while none came.
  int cell_width = 0, cell_height = 0;
  int area_width = 0, area_height = 0;
  // How many of each came: a question asked again waits for a new one.
  int cell_answers = 0, area_answers = 0;
};

class Decoder {
 public:
  // Push bytes read from the terminal.
  void push(const uint8_t* bytes, size_t count);
  // Take the next complete event; false when none is complete yet.
  bool next(InputEvent& event);
  // True while a partial sequence (a lone ESC, half a UTF-8 character, an
  // unfinished CSI) is held back waiting for more bytes.
  bool holding() const;
  // The escape timer ran out: decide on what is held (a lone ESC is Esc).
  void flush();
  // Whether complete events wait to be taken.
  bool pending() const { return !events_.empty(); }

  const TerminalAnswers& answers() const { return answers_; }
  // The terminal's size in cells, for a text area given in pixels.
  void set_cells(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
  }
  // A cell's size in pixels as the answers give it; false when unknown.
  bool cell_pixels(int& width, int& height) const;
  // Whether SGR reports are read as pixels: from the terminal's answer that
  // mode 1016 is set (so every report after it is in pixels) while a cell
  // size is known, until its answer that it is not, or stop_pixels().
  bool pixels() const { return pixels_; }
  void stop_pixels() { pixels_ = false; }

 private:
  enum class State : uint8_t {
    Ground,
    Escape,         // after ESC
    Csi,            // ESC [
    Ss3,            // ESC O
    LinuxKey,       // ESC [ [
    X10Mouse,       // ESC [ M and its three raw bytes
    Utf8,           // inside a multi-byte character
    String,         // OSC, DCS or APC: dropped up to BEL or ESC backslash
    StringEscape,   // ESC inside one
  };
  static constexpr int kMaxParams = 8;
  // Larger numbers make the sequence malformed; no terminal sends them.
  static constexpr int kMaxParamValue = 65535;

  void step(uint8_t byte);
  void ground(uint8_t byte);
  void paste_ground(uint8_t byte);
  bool escape(uint8_t byte);  // false: byte not taken, look again
  bool sequence_byte(uint8_t byte, bool csi);
  void begin_utf8(uint8_t lead);
  bool utf8_byte(uint8_t byte);
  void begin_sequence(State state);
  void finish_csi(uint8_t final_byte);
  void finish_ss3(uint8_t final_byte);
  void emit_named(keys::Key key, uint8_t mods);
  void emit_key(keys::Stroke stroke);
  void emit_mouse(int b, int col, int row, bool release, int unit_row = -1);
  void emit_pixel_mouse(int b, int x, int y, bool release);
  bool take_answer(uint8_t final_byte);
  int param(int i, int fallback) const;

  std::deque<InputEvent> events_;
  State state_ = State::Ground;
  bool in_paste_ = false;
  bool last_was_cr_ = false;
  bool paste_fresh_ = false;  // no key of this paste given yet
  // The sequence being read: only its parsed parts are kept, never its bytes.
  uint8_t prefix_ = 0;        // '<', '=', '>' or '?' right after CSI
  uint8_t intermediate_ = 0;  // 0x20-0x2F before the final byte
  bool malformed_ = false;
  bool first_ = true;        // no byte of the sequence read yet
  int param_count_ = 0;
  int params_[kMaxParams] = {};  // -1: left out
  uint8_t x10_[3] = {};
  int x10_count_ = 0;
  uint32_t code_point_ = 0;
  int utf8_left_ = 0;
  uint8_t utf8_low_ = 0x80, utf8_high_ = 0xBF;  // range of the next byte
  TerminalAnswers answers_;
  int cols_ = 0, rows_ = 0;
  bool pixels_ = false;
};

}  // namespace term
