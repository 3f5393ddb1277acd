// The hosts' clock: milliseconds that only go forward, whatever the date does.
#pragma once
#include <cstdint>

namespace term {

int64_t monotonic_ms();

}  // namespace term
