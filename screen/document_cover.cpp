#include "screen/document_cover.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/mouse_driver.h"
#include "screen/screen_image.h"
#include "screen/screen_state.h"

namespace {

constexpr int kMaxDepth = ScreenState::Covers::kMostOpen;
const uint8_t** const covers = screen_state.covers.saved;
int& depth = screen_state.covers.depth;

// A window left open or closed twice would name a stale buffer as the
// document; better to stop at the slip than to write the wrong copy later.
[[noreturn]] void cover_fault(const char* what) {
  std::fprintf(stderr, "VELLUMIX: document cover fault: %s (depth %d)\n", what, depth);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

void cover_document(const uint8_t* saved_screen) {
  if (depth == kMaxDepth) cover_fault("too many windows open");
  covers[depth++] = saved_screen;
}

void uncover_document(const uint8_t* saved_screen) {
  if (depth == 0) cover_fault("a window closed that is not open");
  if (covers[depth - 1] != saved_screen) cover_fault("a window closed before the one opened over it");
  --depth;
}

int document_cover_depth() { return depth; }

void copy_document(uint8_t* out) {
  if (depth > 0) {
    std::memcpy(out, covers[0], pc::kVideoBytes);
  } else {
    pc::copy_video_without_pointer(out);
  }
}

void reset_document_covers() { depth = 0; }
