// The error window's message fitted to its inside: three rows of which a
// line takes at most 50 columns (from the fourth column to the right edge).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kErrorLineRoom = 50;
constexpr size_t kErrorLineCount = 3;

// The text as it is when it fits in room columns; otherwise its start and
// its end with "..." between, room columns in all.
std::string shortened_in_middle(const std::string& text, size_t room);
// A message that fits one line is that line. A longer one breaks at the
// last blank that lets a line fit (a word longer than a line breaks where
// the line ends); at most kErrorLineCount lines.
std::vector<std::string> error_lines(const std::string& message);
