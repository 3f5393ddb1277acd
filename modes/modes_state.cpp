/*
 * Holds the one shared mode state; reset assigns a fresh object, so every member regains its
 * default.
 */
#include "modes/modes_state.h"

ModesState modes_state;

void ModesState::reset() { *this = ModesState(); }
