/*
 * Expands %s and %% and sends the text on through write_text and write_char.
 */
#include <cstdarg>

#include "console/console.h"

void write_formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      const char* piece = va_arg(args, const char*);
      write_text(piece ? piece : "");
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      write_char('%');
      ++p;
    } else {
      // Other pairs such as %d print literally and consume no argument.
      write_char(static_cast<unsigned char>(*p));
    }
  }
  va_end(args);
}
