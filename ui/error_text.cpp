#include "ui/error_text.h"

std::string shortened_in_middle(const std::string& text, size_t room) {
  if (text.size() <= room) return text;
  constexpr size_t kMark = 3;
  if (room <= kMark) return std::string("...").substr(0, room);
  // The end keeps the extra column: the file's own name is there.
  size_t head = (room - kMark) / 2;
  size_t tail = room - kMark - head;
  return text.substr(0, head) + "..." + text.substr(text.size() - tail);
}

std::vector<std::string> error_lines(const std::string& message) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < message.size() && lines.size() < kErrorLineCount) {
    size_t left = message.size() - at;
    if (left <= kErrorLineRoom) {
      lines.push_back(message.substr(at));
      break;
    }
    // The blank where the line breaks is dropped; others stay as they are.
    size_t blank = message.rfind(' ', at + kErrorLineRoom);
    if (blank == std::string::npos || blank <= at) {
      lines.push_back(message.substr(at, kErrorLineRoom));
      at += kErrorLineRoom;
    } else {
      lines.push_back(message.substr(at, blank - at));
      at = blank + 1;
    }
  }
  return lines;
}
