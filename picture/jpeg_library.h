// libjpeg's functions the JPEG reader calls, looked up in libjpeg.so.62 when
// the first JPEG is read.
#pragma once
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <string>

namespace picture {

inline constexpr const char* kLibjpeg = "libjpeg.so.62";
static_assert(JPEG_LIB_VERSION == 62, "jpeglib.h is of another libjpeg than libjpeg.so.62");

// jpeg_create_decompress is a macro for jpeg_CreateDecompress.
#define VELLUMIX_JPEG_FUNCTIONS(F)                                                                  \
  F(jpeg_std_error) F(jpeg_CreateDecompress) F(jpeg_destroy_decompress) F(jpeg_mem_src)             \
  F(jpeg_read_header) F(jpeg_start_decompress) F(jpeg_read_scanlines) F(jpeg_finish_decompress)

struct Libjpeg {
#define VELLUMIX_JPEG_POINTER(name) decltype(&::name) name = nullptr;
  VELLUMIX_JPEG_FUNCTIONS(VELLUMIX_JPEG_POINTER)
#undef VELLUMIX_JPEG_POINTER
};

// Filled by load_libjpeg.
extern Libjpeg libjpeg;

// Opens the library and resolves every function of the table, once; false
// with the reason when the library or one of them is missing.
bool load_libjpeg(std::string& why);

}  // namespace picture
