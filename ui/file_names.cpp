/*
 * Converts names between UTF-8 paths and the windows' CP437.
 */
#include "ui/file_names.h"

#include <cstdint>

#include "vga/cp437_text.h"

std::string shown_name(const char* path) { return vga::utf8_to_cp437(path); }

bool typed_name_path(const char* typed, std::string& path) {
  for (const char* p = typed; *p; ++p) {
    // Unsigned, so CP437 codes from 0x80 up pass.
    if (static_cast<uint8_t>(*p) < 0x20) return false;
  }
  path = vga::cp437_to_utf8(typed);
  return true;
}
