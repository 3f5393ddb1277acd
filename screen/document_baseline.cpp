/*
 * Keeps one private copy of the screen image and compares the present document with it byte by
 * byte, so a changed attribute counts as much as a changed character.
 */
#include "screen/document_baseline.h"

#include <cstring>

#include "screen/screen_image.h"
#include "screen/document_cover.h"

namespace {

ScreenImage baseline;
bool known = false;

}  // namespace

void set_document_baseline(const uint8_t* image) {
  std::memcpy(baseline, image, sizeof baseline);
  known = true;
}

bool copy_document_baseline(uint8_t* out) {
  if (known) std::memcpy(out, baseline, sizeof baseline);
  return known;
}

bool document_changed() {
  // Before start-up has set one, nothing is known to be kept.
  if (!known) return true;
  ScreenImage document;
  copy_document(document);
  return std::memcmp(document, baseline, sizeof baseline) != 0;
}

// The old bytes stay in place; clearing known is enough to make document_changed answer true.
void reset_document_baseline() { known = false; }
