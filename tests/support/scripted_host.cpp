/*
 * Runs the program's main function inside the test process against a scripted host and gathers
 * what it did into a Result. A Script is built as a list of input groups. ScriptedHost hands over
 * one group per blocking read, or per drawn frame for marked groups, through the pc input calls.
 * The run ends when the program ends or when a read finds no group left, and the Result tells the
 * two apart.
 */
#include "tests/support/scripted_host.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "app/program.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "tests/support/test_screens.h"
#include "vga/cp437.h"
#include "vga/cp437_text.h"

namespace script {
namespace {

// One byte per letter, indexed from 'a' as 0. It becomes the high byte of a key word, so readers
// cast it through uint8_t to keep a sign from spreading.
constexpr const char* kLetterScan = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C";

// The scripted input on the shared host core: each blocking read takes the
// next group; a group marked at_draw arrives while a frame is drawn.
class ScriptedHost final : public support::TestHost {
 public:
  // The banner key goes in as a group of its own at the front of the host's copy, so the script's
  // first group answers the read after it and the caller's Script is unchanged.
  ScriptedHost(const Script& s, const Options& o) : script_(s) {
    device = o.pointing_device;
    reason_ = o.no_pointing_device_reason;
    status_row_ = o.status_row;
    fine_ = o.fine_pointer;
    if (o.answer_banner) script_.groups.insert(script_.groups.begin(), {banner_key()});
  }
  const char* no_pointing_device_reason() override { return reason_; }
  bool wants_status() override { return status_row_; }
  void show_status(const pc::StatusState& state) override { status = state; }
  std::optional<pc::StatusState> status;
  // True only while the option allows it and the program's last request was for it.
  bool fine_pointer() override { return fine_ && fine_wanted_; }
  void want_fine_pointer(bool on) override {
    fine_wanted_ = on;
    wants.push_back(on);
  }
  std::vector<bool> wants;

 private:
  // False once the groups are used up. An empty group still uses up one read, and at_draw is not
  // checked here, so a marked group that no draw has taken yet is delivered by the read.
  bool next_input() override {
    if (next_ >= script_.groups.size()) return false;
    for (const Input& in : script_.groups[next_]) apply(in);
    ++next_;
    return true;
  }
  // Only the first input's at_draw is looked at, and it decides for the whole group. One draw
  // takes at most one group.
  void drawing() override {
    if (next_ < script_.groups.size() && !script_.groups[next_].empty() && script_.groups[next_][0].at_draw) {
      for (const Input& in : script_.groups[next_]) apply(in);
      ++next_;
    }
  }
  static void apply(const Input& in) {
    switch (in.kind) {
      case Input::Kind::Key:
        pc::store_key(in.word, in.shift, in.paste);
        break;
      case Input::Kind::Move:
        // A negative unit_row means the move names just the cell, with no position inside it.
        if (in.unit_row >= 0) {
          pc::move_pointer_within_cell(in.col, in.row, in.unit_row);
        } else {
          pc::move_pointer_to_cell(in.col, in.row);
        }
        break;
      case Input::Kind::Press:
        pc::set_button(in.button, true);
        break;
      case Input::Kind::Release:
        pc::set_button(in.button, false);
        break;
      case Input::Kind::Break:
        pc::take_break(in.copy_due);
        break;
      case Input::Kind::HangUp:
        pc::take_hang_up(in.status);
        break;
      case Input::Kind::StatusPress:
        pc::take_status_press(in.col, in.button);
        break;
    }
  }
  static Input banner_key() {
    Input in{Input::Kind::Key};
    in.word = 0x3920;
    return in;
  }
  Script script_;
  const char* reason_ = nullptr;
  bool status_row_ = false;
  bool fine_ = false;
  bool fine_wanted_ = false;
  size_t next_ = 0;
};

std::string read_stream(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace

// Takes a letter of either case; anything else would index outside the table. For 'c' the index is
// 2, giving scan byte 0x2E and low byte 3, so 0x2E03.
uint16_t ctrl(char letter) {
  int i = (letter | 0x20) - 'a';
  return static_cast<uint16_t>((static_cast<uint8_t>(kLetterScan[i]) << 8) | (i + 1));
}

// The low byte stays zero: 'a' gives 0x1E00.
uint16_t alt(char letter) {
  int i = (letter | 0x20) - 'a';
  return static_cast<uint16_t>(static_cast<uint8_t>(kLetterScan[i]) << 8);
}

// The low byte keeps the case while the scan byte is shared: 'a' is 0x1E61 and 'A' is 0x1E41.
// Characters other than letters and space get a zero high byte.
uint16_t key_for(char ch) {
  if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') {
    return static_cast<uint16_t>((static_cast<uint8_t>(kLetterScan[(ch | 0x20) - 'a']) << 8) |
                                 static_cast<uint8_t>(ch));
  }
  if (ch == ' ') return 0x3920;
  return static_cast<uint8_t>(ch);
}

// Outside together() each input gets its own group. Inside, the first opens a group and the rest
// join it: together(), a, b, apart(), c gives {a, b}, {c}.
void Script::add(Input in) {
  if (!joined_ || !open_group_) {
    groups.emplace_back();
    open_group_ = joined_;
  }
  groups.back().push_back(in);
}

Script& Script::key(uint16_t word, uint8_t shift) {
  Input in{Input::Kind::Key};
  in.word = word;
  in.shift = shift;
  add(in);
  return *this;
}
Script& Script::ctrl_key(char letter) { return key(ctrl(letter), pc::kCtrl); }
Script& Script::text(const std::string& s) {
  for (char c : s) key(key_for(c));
  return *this;
}
// Only the first word carries kPasteStart. Inside an enclosing together() the words join its
// group, and the joining is left on for the caller.
Script& Script::pasted(const std::vector<uint16_t>& words, Arrival arrival) {
  bool was = joined_;
  if (arrival == Arrival::AtOnce && !was) together();
  for (size_t i = 0; i < words.size(); ++i) {
    Input in{Input::Kind::Key};
    in.word = words[i];
    in.paste = i == 0 ? pc::kPasted | pc::kPasteStart : pc::kPasted;
    add(in);
  }
  if (arrival == Arrival::AtOnce && !was) apart();
  return *this;
}

// CR, LF and CR LF each become one Enter, so "a\r\nb" gives three words. Other control characters,
// DEL and characters without a CP437 code are dropped. Malformed input throws before anything is
// added.
Script& Script::paste(const std::string& utf8, Arrival arrival) {
  std::vector<uint16_t> words;
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t code = 0;
    if (!vga::next_utf8(utf8, i, code)) throw std::invalid_argument("paste: not UTF-8");
    if (code == '\r' || code == '\n') {
      words.push_back(kEnter);
      if (code == '\r' && i < utf8.size() && utf8[i] == '\n') ++i;
    } else if (code == '\t') {
      words.push_back(kTab);
    } else if (code >= 0x20 && code < 0x7F) {
      words.push_back(key_for(static_cast<char>(code)));
    } else if (code >= 0x80) {
      int ch = vga::unicode_to_cp437(code);
      if (ch > 0) words.push_back(static_cast<uint16_t>(ch));
    }
  }
  return pasted(words, arrival);
}

// Bytes outside 0x20-0x7E go in unchanged, so a line feed stays 0x0A here instead of becoming
// Enter.
Script& Script::paste_cp437(const std::string& bytes, Arrival arrival) {
  std::vector<uint16_t> words;
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b == 0) throw std::invalid_argument("paste: byte 0 is no key");
    words.push_back(b >= 0x20 && b < 0x7F ? key_for(c) : b);
  }
  return pasted(words, arrival);
}

Script& Script::move(int col, int row) {
  Input in{Input::Kind::Move};
  in.col = col;
  in.row = row;
  add(in);
  return *this;
}
Script& Script::move_within(int col, int row, int unit_row) {
  Input in{Input::Kind::Move};
  in.col = col;
  in.row = row;
  in.unit_row = unit_row;
  add(in);
  return *this;
}
Script& Script::press(int button) {
  Input in{Input::Kind::Press};
  in.button = button;
  add(in);
  return *this;
}
Script& Script::release(int button) {
  Input in{Input::Kind::Release};
  in.button = button;
  add(in);
  return *this;
}
// One read delivers all three inputs. The group is a new one even inside together(), and later
// joined inputs then add to it.
Script& Script::click(int col, int row, int button) {
  bool was = joined_;
  together();
  move(col, row).press(button).release(button);
  if (!was) apart();
  return *this;
}
Script& Script::status_click(int col, int button) {
  Input in{Input::Kind::StatusPress};
  in.col = col;
  in.button = button;
  add(in);
  return *this;
}
Script& Script::brk() {
  add(Input{Input::Kind::Break});
  return *this;
}
Script& Script::hang_up(int status) {
  Input in{Input::Kind::HangUp};
  in.status = status;
  add(in);
  return *this;
}
Script& Script::outside_brk() {
  Input in{Input::Kind::Break};
  in.copy_due = true;
  add(in);
  return *this;
}
// Inside together() the mark counts only if this is the group's first input.
Script& Script::hang_up_at_draw(int status) {
  Input in{Input::Kind::HangUp};
  in.status = status;
  in.at_draw = true;
  add(in);
  return *this;
}
Script& Script::together() {
  joined_ = true;
  open_group_ = false;
  return *this;
}
Script& Script::apart() {
  joined_ = false;
  open_group_ = false;
  return *this;
}

// Works on a copy of s, and groups are never merged across the seam.
Script then(Script s, const Script& more) {
  s.groups.insert(s.groups.end(), more.groups.begin(), more.groups.end());
  return s;
}

Result run(const std::vector<std::string>& args, const Script& s, const Options& options) {
  Result result;
  ScriptedHost host(s, options);
  pc::install_host(&host);
  reset_editor_state();
  if (options.starting_screen) {
    // The copy below takes exactly sizeof bytes, so the size must match.
    if (options.starting_screen->size() != sizeof pc::video.bytes) throw std::invalid_argument("starting screen");
    std::memcpy(pc::video.bytes, options.starting_screen->data(), sizeof pc::video.bytes);
  }
  pc::video.cursor_col = options.cursor_col;
  pc::video.cursor_row = options.cursor_row;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  pc::set_standard_streams(out, err);
  support::record_driver_calls(&result.calls);

  std::vector<std::string> storage;
  storage.push_back("vellumix");
  storage.insert(storage.end(), args.begin(), args.end());
  // Pointers are taken only after storage is complete, since growing it could move the strings.
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  try {
    // A plain return also goes through end_program, and the status is read from ProgramEnded.
    pc::end_program(vellumix_main(static_cast<int>(storage.size()), argv.data()));
  } catch (const support::ProgramEnded& ended) {
    result.status = ended.status;
  } catch (const support::InputExhausted&) {
    result.script_exhausted = true;
  }
  // The recorder points into the local result and the streams are closed by read_stream, so both
  // are detached first.
  support::record_driver_calls(nullptr);
  pc::set_standard_streams(nullptr, nullptr);
  result.out = read_stream(out);
  result.err = read_stream(err);
  result.tones = host.tones;
  result.draws = host.draws;
  result.clock_ms = host.clock;
  result.gave_back = host.gave_back;
  result.status_row = host.status;
  result.fine_pointer_wants = host.wants;
  pc::install_host(nullptr);
  return result;
}


// Both columns are included, one byte per cell; from_col beyond to_col gives an empty string.
std::string row_text(int row, int from_col, int to_col) {
  std::string s;
  for (int col = from_col; col <= to_col; ++col) s += static_cast<char>(char_at(col, row));
  return s;
}

std::vector<uint8_t> cleared_screen() { return support::blank_screen(); }

}  // namespace script
