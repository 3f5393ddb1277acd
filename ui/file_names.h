// File names between the windows and the file system. The windows show and
// take names in the PC's character set; the file system's names are UTF-8.
#pragma once
#include <string>

// The name as a window shows it: each character in CP437 where it has one,
// ? where not (control characters and bytes that are not UTF-8 included).
std::string shown_name(const char* path);
// A name typed in a window as the file system's bytes; false when it holds
// a control character, which no file name should.
bool typed_name_path(const char* typed, std::string& path);
