// The terminal harness now lives in tests/support (pty_terminal.h,
// picture_checks.h, e2e_editor.h); this name stays for tests that still
// include it.
#pragma once
#include "tests/support/e2e_editor.h"
