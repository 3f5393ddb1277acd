#include "window/clipboard_paste.h"

#include <string>

#include "terminal/decoder.h"

namespace window {

// The terminal's decoder reads the text between the paste's start and end
// markers, so a paste means the same at a terminal and in the window. An
// ESC inside pasted text means nothing there; here it could only end the
// paste early, so none goes in.
std::vector<term::InputEvent> paste_events(std::string_view utf8) {
  std::string bytes = "\x1b[200~";
  bytes.reserve(utf8.size() + 12);
  for (char c : utf8)
    if (c != '\x1b') bytes += c;
  bytes += "\x1b[201~";
  term::Decoder decoder;
  decoder.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  decoder.flush();
  std::vector<term::InputEvent> events;
  term::InputEvent event;
  while (decoder.next(event)) events.push_back(event);
  return events;
}

}  // namespace window
