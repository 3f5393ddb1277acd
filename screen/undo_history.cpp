#include "screen/undo_history.h"

#include <cstring>

#include "mouse/mouse.h"
#include "pc/video.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "screen/document_baseline.h"
#include "screen/document_cover.h"
#include "screen/file_record.h"
#include "screen/made_up_name.h"

namespace {

// The steps lie one after another in a ring of bytes, each framed by its
// length at both ends so that undo can walk back and redo forward:
//   length (4), kind (1), cursor before and after (4), cell count (2),
//   the cells (6 each: index 2, before 2, after 2),
//   for a load the file it swaps (FileSide), length (4).
constexpr size_t kHeaderBytes = 11;
constexpr size_t kCellBytes = 6;
constexpr size_t kLengthBytes = 4;

constexpr uint8_t kTyping = 1;
constexpr uint8_t kLoad = 2;

struct FileSide {
  FileName name;
  RememberedFile record;
  bool name_made_up;
  bool baseline_known;
  ScreenImage baseline;
};

uint8_t ring[kHistoryBytes];
// Positions count on for ever; a byte's place in the ring is its position
// modulo the ring's size. Steps from oldest to done can be undone, from
// done to end redone.
uint64_t oldest = 0, done = 0, end = 0;
int undoable = 0, redoable = 0;

bool step_open = false;
uint8_t open_kind = 0;
int open_col = 0, open_row = 0;
ScreenImage opened;
FileSide opened_side;

void put_bytes(uint64_t at, const void* data, size_t n) {
  size_t place = static_cast<size_t>(at % kHistoryBytes);
  size_t first = n < kHistoryBytes - place ? n : kHistoryBytes - place;
  std::memcpy(ring + place, data, first);
  std::memcpy(ring, static_cast<const uint8_t*>(data) + first, n - first);
}

void get_bytes(uint64_t at, void* out, size_t n) {
  size_t place = static_cast<size_t>(at % kHistoryBytes);
  size_t first = n < kHistoryBytes - place ? n : kHistoryBytes - place;
  std::memcpy(out, ring + place, first);
  std::memcpy(static_cast<uint8_t*>(out) + first, ring, n - first);
}

uint32_t length_at(uint64_t at) {
  uint32_t length;
  get_bytes(at, &length, sizeof length);
  return length;
}

struct Header {
  uint32_t length;
  uint8_t kind;
  uint8_t before_col, before_row, after_col, after_row;
  uint16_t cells;
};

void put_header(uint64_t at, const Header& h) {
  uint8_t bytes[kHeaderBytes];
  std::memcpy(bytes, &h.length, 4);
  bytes[4] = h.kind;
  bytes[5] = h.before_col;
  bytes[6] = h.before_row;
  bytes[7] = h.after_col;
  bytes[8] = h.after_row;
  std::memcpy(bytes + 9, &h.cells, 2);
  put_bytes(at, bytes, sizeof bytes);
}

Header get_header(uint64_t at) {
  uint8_t bytes[kHeaderBytes];
  get_bytes(at, bytes, sizeof bytes);
  Header h;
  std::memcpy(&h.length, bytes, 4);
  h.kind = bytes[4];
  h.before_col = bytes[5];
  h.before_row = bytes[6];
  h.after_col = bytes[7];
  h.after_row = bytes[8];
  std::memcpy(&h.cells, bytes + 9, 2);
  return h;
}

void capture_side(FileSide& side, const FileName& name) {
  side = FileSide{};
  side.name = name;
  recall_remembered_file(side.record);
  side.name_made_up = is_made_up_name(side.name.name());
  side.baseline_known = copy_document_baseline(side.baseline);
}

void apply_side(const FileSide& side, FileName& name) {
  name = side.name;
  put_back_remembered_file(side.record);
  if (side.name_made_up) {
    note_made_up_name(side.name.name());
  } else {
    forget_made_up_name();
  }
  if (side.baseline_known) {
    set_document_baseline(side.baseline);
  } else {
    reset_document_baseline();
  }
}

bool same_side(const FileSide& a, const FileSide& b) {
  return std::strcmp(a.name.name(), b.name.name()) == 0 && same_remembered_file(a.record, b.record) &&
         a.name_made_up == b.name_made_up &&
         a.baseline_known == b.baseline_known &&
         (!a.baseline_known || std::memcmp(a.baseline, b.baseline, sizeof a.baseline) == 0);
}

void drop_oldest() {
  oldest += length_at(oldest);
  --undoable;
}

void begin(uint8_t kind, int col, int row) {
  if (step_open) close_step();
  copy_document(opened);
  step_open = true;
  open_kind = kind;
  open_col = col;
  open_row = row;
}

void finish(int col, int row, const FileName* name) {
  if (!step_open) return;
  step_open = false;
  ScreenImage now;
  copy_document(now);
  static uint8_t changes[pc::kCells * kCellBytes];
  uint16_t count = 0;
  for (int i = 0; i < pc::kCells; ++i) {
    const uint8_t* was = opened + i * 2;
    const uint8_t* is = now + i * 2;
    if (was[0] == is[0] && was[1] == is[1]) continue;
    uint8_t* change = changes + count * kCellBytes;
    uint16_t index = static_cast<uint16_t>(i);
    std::memcpy(change, &index, 2);
    change[2] = was[0];
    change[3] = was[1];
    change[4] = is[0];
    change[5] = is[1];
    ++count;
  }
  uint8_t kind = open_kind;
  // Only a load's own close knows the name it compares.
  if (!name) kind &= static_cast<uint8_t>(~kLoad);
  if (kind & kLoad) {
    static FileSide after;
    capture_side(after, *name);
    if (same_side(opened_side, after)) kind &= static_cast<uint8_t>(~kLoad);
  }
  if (count == 0 && !(kind & kLoad)) return;

  size_t length = kHeaderBytes + count * kCellBytes + ((kind & kLoad) ? sizeof(FileSide) : 0) + kLengthBytes;
  end = done;
  redoable = 0;
  while (done + length - oldest > kHistoryBytes) drop_oldest();
  Header h{static_cast<uint32_t>(length), kind, static_cast<uint8_t>(open_col), static_cast<uint8_t>(open_row),
           static_cast<uint8_t>(col), static_cast<uint8_t>(row), count};
  uint64_t at = done;
  put_header(at, h);
  at += kHeaderBytes;
  put_bytes(at, changes, count * kCellBytes);
  at += count * kCellBytes;
  if (kind & kLoad) {
    put_bytes(at, &opened_side, sizeof opened_side);
    at += sizeof opened_side;
  }
  put_bytes(at, &h.length, kLengthBytes);
  done = end = done + length;
  ++undoable;
}

// Writes each cell's value from before (undo) or after (redo) the step,
// with the pointer hidden; a load's file is swapped with the current one,
// so that a save made since on either side of the load stays with that
// side.
void apply(uint64_t start, bool forward, FileName& name, int& col, int& row) {
  Header h = get_header(start);
  uint64_t at = start + kHeaderBytes;
  bool shown = pointer_visible != 0;
  mouse_hide();
  for (uint16_t i = 0; i < h.cells; ++i, at += kCellBytes) {
    uint8_t change[kCellBytes];
    get_bytes(at, change, sizeof change);
    uint16_t index;
    std::memcpy(&index, change, 2);
    const uint8_t* cell = forward ? change + 4 : change + 2;
    put_cell(index % pc::kColumns + 1, index / pc::kColumns + 1, cell[0], cell[1]);
  }
  if (shown) mouse_show();
  if (h.kind & kLoad) {
    static FileSide kept, current;
    get_bytes(at, &kept, sizeof kept);
    capture_side(current, name);
    put_bytes(at, &current, sizeof current);
    apply_side(kept, name);
  }
  if (h.kind & kTyping) {
    col = forward ? h.after_col : h.before_col;
    row = forward ? h.after_row : h.before_row;
  }
}

}  // namespace

void open_step() { begin(0, 0, 0); }

void open_typing_step(int col, int row) {
  if (step_open && (open_kind & kTyping)) return;
  begin(kTyping, col, row);
}

bool typing_step_open() { return step_open && (open_kind & kTyping); }

void open_load_step(const FileName& name) {
  begin(kLoad, 0, 0);
  capture_side(opened_side, name);
}

void close_step() { finish(open_col, open_row, nullptr); }

void close_typing_step(int col, int row) { finish(col, row, nullptr); }

void close_load_step(const FileName& name) { finish(0, 0, &name); }

bool undo_step(FileName& name, int& col, int& row) {
  if (step_open) close_step();
  if (done == oldest) return false;
  uint64_t start = done - length_at(done - kLengthBytes);
  apply(start, false, name, col, row);
  done = start;
  --undoable;
  ++redoable;
  return true;
}

bool redo_step(FileName& name, int& col, int& row) {
  if (step_open) close_step();
  if (done == end) return false;
  uint64_t start = done;
  done += length_at(start);
  apply(start, true, name, col, row);
  --redoable;
  ++undoable;
  return true;
}

int undoable_steps() { return undoable; }
int redoable_steps() { return redoable; }
size_t history_bytes() { return static_cast<size_t>(end - oldest); }

void reset_undo_history() {
  oldest = done = end = 0;
  undoable = redoable = 0;
  step_open = false;
  open_kind = 0;
}
