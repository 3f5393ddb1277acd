#include "screen/document_cover.h"

#include <cstring>

#include "pc/mouse_driver.h"
#include "screen/cell.h"

namespace {

constexpr int kMaxDepth = 16;
const uint8_t* covers[kMaxDepth];
int depth = 0;

}  // namespace

void cover_document(const uint8_t* saved_screen) {
  if (depth < kMaxDepth) covers[depth] = saved_screen;
  ++depth;
}

void uncover_document(const uint8_t* saved_screen) {
  if (depth > 0) --depth;
  if (depth < kMaxDepth && covers[depth] != saved_screen) {
    // Windows close in the reverse order of opening; anything else is a
    // slip that must not leave a stale buffer named.
    depth = 0;
  }
}

void copy_document(uint8_t* out) {
  if (depth > 0) {
    std::memcpy(out, covers[0], kScreenImageBytes);
  } else {
    pc::copy_video_without_pointer(out);
  }
}

void reset_document_covers() { depth = 0; }
