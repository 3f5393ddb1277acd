/*
 * Holds the one shared UiState; reset overwrites it with fresh defaults.
 */
#include "ui/ui_state.h"

UiState ui_state;

void UiState::reset() { *this = UiState(); }
