// The three readers behind decode_picture; each gives an error or every
// row of the picture to the sink.
#pragma once
#include <string>

#include "picture/picture.h"

namespace picture {

std::string read_png(const uint8_t* data, size_t size, RowSink& out);
std::string read_jpeg(const uint8_t* data, size_t size, RowSink& out);
std::string read_gif(const uint8_t* data, size_t size, RowSink& out);

// Empty when a picture of this size may be decoded, else the refusal.
std::string size_problem(long long width, long long height);

}  // namespace picture
