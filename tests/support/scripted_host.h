// The scripted host: the whole editor runs in-process on a script of input,
// in virtual time, and the test looks at what it left behind.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/status_row.h"
#include "tests/support/test_host.h"

namespace script {

// BIOS key words.
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00;
constexpr uint16_t kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00, kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100;
constexpr uint16_t kInsert = 0x5200, kDelete = 0x5300;
// Ctrl with a letter: its control character, its scan code.
uint16_t ctrl(char letter);
// Alt with a letter: character 0, the letter's scan code.
uint16_t alt(char letter);
// A printable character as typed on a US keyboard.
uint16_t key_for(char ch);

struct Input {
  enum class Kind { Key, Move, Press, Release, Break, HangUp, StatusPress } kind;
  uint16_t word = 0;
  uint8_t shift = 0;
  uint8_t paste = 0;        // pc::kPasted, pc::kPasteStart
  int col = 0, row = 0;
  int unit_row = -1;        // Move: the unit row within the cell, -1 none
  int button = 0;
  int status = 0;
  bool copy_due = false;  // Break: sent from outside, due the emergency copy
  bool at_draw = false;   // handed over while the next frame is drawn
};

// How a paste's keys arrive: all in one group (inside together(), in the
// open group), or one group for each key, as a paste read in pieces.
enum class Arrival { AtOnce, KeyByKey };

// Groups of input; each idle() or blocking read takes the next group.
class Script {
 public:
  Script& key(uint16_t word, uint8_t shift = 0);       // a group of one key
  Script& ctrl_key(char letter);                        // Ctrl held
  Script& text(const std::string& s);                   // one group per character
  // A paste as the terminal hands it over: every character a pasted key
  // word, the first also marked as the paste's start. UTF-8 text, in which
  // CR, LF and CR LF are line breaks (Enter's key word) and Tab is Tab;
  // other characters map back to their CP437 byte (scan code 0), those
  // without one and other control characters are dropped.
  Script& paste(const std::string& utf8, Arrival arrival = Arrival::AtOnce);
  // The same from CP437 bytes, each the glyph it is (13 is a note, not a
  // line break); printable ASCII comes with its scan code. No byte 0.
  Script& paste_cp437(const std::string& bytes, Arrival arrival = Arrival::AtOnce);
  Script& move(int col, int row);
  // A move with the unit row (0-7) within the cell, as a host that knows the
  // pixel hands it over.
  Script& move_within(int col, int row, int unit_row);
  Script& press(int button);
  Script& release(int button);
  Script& click(int col, int row, int button = 0);      // move, press, release together
  // A press on a column of the status row, as a host that shows one hands it over.
  Script& status_click(int col, int button = 0);
  Script& brk();
  // A break sent by another process: the emergency copy is due first.
  Script& outside_brk();
  Script& hang_up(int status);
  // Handed over during the next draw, as a signal the terminal host notes
  // while it draws is.
  Script& hang_up_at_draw(int status);
  // Everything added inside together() arrives in one group.
  Script& together();
  Script& apart();
  std::vector<std::vector<Input>> groups;

 private:
  void add(Input in);
  Script& pasted(const std::vector<uint16_t>& words, Arrival arrival);
  bool joined_ = false;
  bool open_group_ = false;
};

// The groups of s, then those of more.
Script then(Script s, const Script& more);

using Tone = support::Tone;
using DriverCall = support::DriverCall;

struct Options {
  bool pointing_device = true;
  // What the host says of a missing pointing device (nullptr: nothing).
  const char* no_pointing_device_reason = nullptr;
  std::optional<std::vector<uint8_t>> starting_screen;  // 4000 bytes
  int cursor_col = 1, cursor_row = 1;
  // A key is typed for the start-up banner before the script begins, so a
  // script starts in text editing. Tests of the banner itself turn it off.
  bool answer_banner = true;
  // The host shows a status row: the program tells it its state.
  bool status_row = false;
  // The host gives the place within the cell while the program wants it,
  // as a terminal with pixel reports does.
  bool fine_pointer = false;
};

struct Result {
  int status = -1;          // exit status, or -1 when the script ran out first
  bool script_exhausted = false;
  std::string out, err;     // standard output and standard error
  std::vector<Tone> tones;
  std::vector<DriverCall> calls;
  int draws = 0;
  int64_t clock_ms = 0;
  bool gave_back = false;
  // What the status row showed last, with a status row.
  std::optional<pc::StatusState> status_row;
  // Each want_fine_pointer the program made, in order.
  std::vector<bool> fine_pointer_wants;
};

// Runs the editor with these arguments (without the program name) from fresh
// global state. Video memory and every global stay as the run left them.
Result run(const std::vector<std::string>& args, const Script& script, const Options& options = {});

// Helpers to read video memory.
using support::attr_at;
using support::char_at;
using support::screen_bytes;
std::string row_text(int row, int from_col = 1, int to_col = 80);
// The canvas start-up clears to: blanks in attribute 7.
std::vector<uint8_t> cleared_screen();

}  // namespace script
