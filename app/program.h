// The editor's entry, over whatever host pc has been given.
#pragma once

// Runs the editor; returns the exit status of a normal end.
int vellumix_main(int argc, char** argv);
// Every global of the editor and the machine back to its state at load.
void reset_editor_state();
