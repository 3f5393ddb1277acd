// While windows are open the document is the screen that the outermost one
// saved; each window that saves the whole screen names its buffer here for
// as long as it is open, so the hang-up copy is the document, not a window.
// Only the window frame covers and uncovers.
#pragma once
#include <cstdint>

// Windows close in the reverse order of opening. An uncover that does not
// match the last cover, or more covers than windows can be open, is a fault
// in the program: it is reported on standard error and the program aborts.
void cover_document(const uint8_t* saved_screen);
void uncover_document(const uint8_t* saved_screen);
// How many windows cover the document now.
int document_cover_depth();
// Fills out (4000 bytes) with the document as it stands under any windows.
void copy_document(uint8_t* out);
void reset_document_covers();
