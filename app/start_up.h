// Start-up and shutdown: the command line, the DOS screen saved and put
// back, the break handler.
#pragma once
#include <cstdint>

#include "screen/file_name.h"
#include "screen/screen_image.h"

// The current file name: any path the system accepts, kept as typed.
extern FileName file_name;

struct SavedDosScreen {
  ScreenImage image;
  int16_t col;
  int16_t row;
};
extern SavedDosScreen saved_dos_screen;

void start_up(FileName& name);
// The design's usage text, for /?; with the extensions, for --help and -h.
void print_usage();
void print_help();
// The failed-load message, after the terminal has been given back.
void print_load_failure(const char* name);
void print_version();
void restore_dos_screen();
int16_t on_break();
// The hang-up hook, and a break sent from outside: a document that changed
// goes to an emergency copy beside the file, or else in the home or the
// temporary folder.
void write_emergency_copy();
void reset_start_up();
