// While windows are open the document is the screen that the outermost one
// saved; each window that saves the whole screen names its buffer here for
// as long as it is open, so the hang-up copy is the document, not a window.
#pragma once
#include <cstdint>

void cover_document(const uint8_t* saved_screen);
void uncover_document(const uint8_t* saved_screen);
// Fills out (4000 bytes) with the document as it stands under any windows.
void copy_document(uint8_t* out);
void reset_document_covers();
