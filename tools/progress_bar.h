// The bar on standard error while `endoom` rewrites a large WAD: one line
// overwritten in place, cleared at the end, and only on a terminal.
#pragma once
#include <cstdint>

namespace endoom {

// From this size on a rewrite shows its progress.
constexpr uint64_t kProgressFrom = 100'000'000;

// Starts a bar, shown from the first update, of a rewrite of more than
// kProgressFrom bytes where standard error is a terminal.
void progress_start();
// As a SaveProgress: done of total bytes written.
void progress_update(uint64_t done, uint64_t total);
// Takes the bar off the line, whether the rewrite succeeded or not.
void progress_clear();

}  // namespace endoom
