// The layer tests' fixture now lives in tests/support/layer_host.h; this
// name stays for tests that still include it.
#pragma once
#include "tests/support/layer_host.h"
