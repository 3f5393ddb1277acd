// giflib's functions the GIF reader calls, looked up in libgif.so.7 when the
// first GIF is read.
#pragma once
#include <gif_lib.h>

#include <string>

namespace picture {

inline constexpr const char* kGiflib = "libgif.so.7";
// libgif.so.7 is giflib 5.1 and later (5.0 was libgif.so.6, with another DGifOpen).
static_assert(GIFLIB_MAJOR == 5 && GIFLIB_MINOR >= 1, "gif_lib.h is of another giflib than libgif.so.7");

#define VELLUMIX_GIF_FUNCTIONS(F)                                                                         \
  F(DGifOpen) F(DGifCloseFile) F(DGifGetRecordType) F(DGifGetExtension) F(DGifGetExtensionNext)           \
  F(DGifGetImageDesc) F(DGifGetLine) F(GifErrorString)

struct Giflib {
#define VELLUMIX_GIF_POINTER(name) decltype(&::name) name = nullptr;
  VELLUMIX_GIF_FUNCTIONS(VELLUMIX_GIF_POINTER)
#undef VELLUMIX_GIF_POINTER
};

// Filled by load_giflib.
extern Giflib giflib;

// Opens the library and resolves every function of the table, once; false
// with the reason when the library or one of them is missing.
bool load_giflib(std::string& why);

}  // namespace picture
