/*
 * Keeps a copy of the document in the shared screen state, with a flag for whether one has been
 * set, and compares the current document with it byte for byte.
 */
#include "screen/document_baseline.h"

#include <cstring>

#include "screen/screen_image.h"
#include "screen/document_cover.h"
#include "screen/screen_state.h"

namespace {

uint8_t* const baseline = screen_state.baseline.image;
bool& known = screen_state.baseline.known;

}  // namespace

void set_document_baseline(const uint8_t* image) {
  std::memcpy(baseline, image, sizeof screen_state.baseline.image);
  known = true;
}

bool copy_document_baseline(uint8_t* out) {
  if (known) std::memcpy(out, baseline, sizeof screen_state.baseline.image);
  return known;
}

bool document_changed() {
  // Before start-up has set one, nothing is known to be kept.
  if (!known) return true;
  ScreenImage document;
  copy_document(document);
  return std::memcmp(document, baseline, sizeof screen_state.baseline.image) != 0;
}

// The old bytes stay in place; the cleared flag alone makes them count as unset.
void reset_document_baseline() { known = false; }
