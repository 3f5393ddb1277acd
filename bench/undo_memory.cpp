/*
 * Runs the editor inside this process on scripted input and reads how much its undo history holds
 * after each run. The editor pulls its input through GroupHost::wait, one group per open-ended
 * wait; when none is left the host throws InputDone, which run_editor catches to end the run.
 * run_editor resets the editor's state at the start, so the counts of one run have to be read
 * before the next begins.
 */
#include "bench/undo_memory.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>

#include "app/program.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "screen/undo_history.h"

namespace bench {
namespace {

struct InputDone {};
struct ProgramEnded {};

// Each wait hands over the next group of input; none left ends the run.
class GroupHost final : public pc::Host {
 public:
  std::deque<std::function<void()>> groups;
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {}
  // A wait with a deadline moves the clock straight to it, so timed pauses cost no real time. The
  // group leaves the queue before it runs.
  bool wait(int64_t deadline_ms) override {
    if (deadline_ms >= 0) {
      if (clock_ < deadline_ms) clock_ = deadline_ms;
      return false;
    }
    if (groups.empty()) throw InputDone{};
    std::function<void()> next = std::move(groups.front());
    groups.pop_front();
    next();
    return true;
  }
  void tone_on(unsigned) override {}
  void tone_off() override {}
  int64_t now_ms() override { return clock_; }
  void give_back() override {}
  [[noreturn]] void end_process(int) override { throw ProgramEnded{}; }

  void key(uint16_t word, uint8_t shift = 0) {
    groups.push_back([=] { pc::store_key(word, shift); });
  }

 private:
  int64_t clock_ = 0;
};

constexpr uint16_t kSpace = 0x3920, kCtrlD = 0x2004, kAltV = 0x2F00;

// The editor from start-up (its banner answered) through the groups; the
// history as the run left it.
void run_editor(GroupHost& host) {
  pc::install_host(&host);
  reset_editor_state();
  // Goes in front of the groups already queued, so the banner takes this key and not the first of
  // them.
  host.groups.push_front([] { pc::store_key(kSpace, 0); });
  char program[] = "vellumix";
  char* argv[] = {program, nullptr};
  try {
    vellumix_main(1, argv);
  } catch (const InputDone&) {
  } catch (const ProgramEnded&) {
  }
  pc::install_host(nullptr);
}

}  // namespace

UndoMemory measure_undo_memory(int strokes) {
  UndoMemory m;
  {
    GroupHost host;
    host.key(kCtrlD, pc::kCtrl);
    for (int i = 0; i < strokes; ++i) {
      // Cells are 1-based and go row by row: stroke 85 lands on column 6, row 2, and stroke 2000
      // is back at (1,1).
      int col = i % 80 + 1, row = i / 80 % 25 + 1;
      host.groups.push_back([=] {
        pc::move_pointer_to_cell(col, row);
        pc::set_button(0, true);
      });
      // The button rests: the stroke writes the same cell again.
      host.groups.push_back([] {});
      host.groups.push_back([] {});
      host.groups.push_back([] { pc::set_button(0, false); });
    }
    run_editor(host);
    m.strokes = strokes;
    m.stroke_steps = undoable_steps();
    m.stroke_bytes = history_bytes();
  }
  {
    GroupHost host;
    host.key(kAltV);
    run_editor(host);
    m.paste_bytes = history_bytes();
  }
  {
    GroupHost host;
    for (char ch : std::string_view("abcdefghij")) host.key(static_cast<uint16_t>(ch));
    // Any other key ends the run.
    host.key(0x4D00);
    run_editor(host);
    m.typing_bytes = history_bytes();
  }
  return m;
}

}  // namespace bench
