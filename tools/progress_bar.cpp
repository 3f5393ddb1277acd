/*
 * Draws a progress line on standard error, with its state kept in file-level variables, so there
 * is one bar at a time. progress_start() arms it, the first update decides whether it shows, and
 * progress_clear() wipes it.
 */
#include "tools/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace endoom {
namespace {

constexpr int kBarWidth = 40;

bool started = false;
bool shown = false;
// -1 equals no percentage, so even 0% gets drawn.
int last_percent = -1;
size_t line_length = 0;

}  // namespace

void progress_start() {
  started = true;
  shown = false;
  last_percent = -1;
  line_length = 0;
}

void progress_update(uint64_t done, uint64_t total) {
  if (started) {
    started = false;
    shown = total > kProgressFrom && isatty(STDERR_FILENO);
  }
  if (!shown || total == 0) return;
  int percent = static_cast<int>(done * 100 / total);
  if (percent == last_percent) return;
  last_percent = percent;
  // Rounded down: 37% gives 14 marks and 26 dots.
  int filled = percent * kBarWidth / 100;
  std::string line = "\rendoom: writing [" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " + std::to_string(percent) + "%";
  // The carriage return takes up no column.
  line_length = line.size() - 1;
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void progress_clear() {
  started = false;
  if (!shown) return;
  shown = false;
  std::fputs(("\r" + std::string(line_length, ' ') + "\r").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace endoom
