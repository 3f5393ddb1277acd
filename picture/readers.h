// The three readers behind read_picture; each gives an error or the whole
// picture.
#pragma once
#include <string>

#include "picture/picture.h"

namespace picture {

std::string read_png(const uint8_t* data, size_t size, Picture& out);
std::string read_jpeg(const uint8_t* data, size_t size, Picture& out);
std::string read_gif(const uint8_t* data, size_t size, Picture& out);

// Empty when a picture of this size may be decoded, else the refusal.
std::string size_problem(long long width, long long height);

}  // namespace picture
