// The image last loaded or saved (the blank screen at start-up). The
// document has changed when it differs from it; only then does an ending
// forced from outside leave an emergency copy.
#pragma once
#include <cstdint>

void set_document_baseline(const uint8_t* image);
// Copies the baseline out (4000 bytes); false when none is set yet. The
// undo of a load puts back the one from before it.
bool copy_document_baseline(uint8_t* out);
// The document as it stands under any windows, against the baseline.
bool document_changed();
void reset_document_baseline();
