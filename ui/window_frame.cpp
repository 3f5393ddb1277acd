/*
 * Pairs saving and restoring the screen with naming the saved copy as the document.
 */
#include "ui/window_frame.h"

#include "console/console.h"
#include "mouse/mouse.h"
#include "screen/document_cover.h"

void open_frame(WindowFrame& frame) {
  mouse_hide();
  save_screen(frame.saved);
  cover_document(frame.saved);
}

void put_back_keeping_frame(const WindowFrame& frame) {
  mouse_hide();
  restore_screen(frame.saved);
}

void put_back_frame(const WindowFrame& frame) {
  put_back_keeping_frame(frame);
  // Only after the restore, so the saved copy stands for the document until the screen holds it
  // again.
  uncover_document(frame.saved);
}

void close_frame(const WindowFrame& frame) {
  put_back_frame(frame);
  mouse_show();
}

void close_frame_keeping_screen(const WindowFrame& frame) { uncover_document(frame.saved); }
