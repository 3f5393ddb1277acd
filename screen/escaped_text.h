// Names printed on the user's terminal (the failed-load message, the
// emergency copy's line, the endoom command's messages) can't carry
// control sequences: a name never sets a title or clears the screen.
#pragma once
#include <string>
#include <string_view>

// The text with control characters (C0, DEL, C1) and bytes that are not
// UTF-8 written as \xNN (the bytes of a C1 character each so); a backslash
// stays as it is.
std::string escaped(std::string_view text);
