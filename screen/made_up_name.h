// The name the editor made up for the document (art's name with .bin in
// place of its ending). No one chose it, so a file that already has it may
// be someone else's until the editor has written it.
#pragma once

// Empty: the document's name is not a made-up one.
void note_made_up_name(const char* name);
void forget_made_up_name();
bool is_made_up_name(const char* path);
// 1 when path is the made-up name and a file of that name is there: one
// this editor neither read nor wrote.
int made_up_name_taken(const char* path);
