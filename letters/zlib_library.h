// zlib's functions the ZIP-packed fonts need, looked up in libz.so.1 when the
// first one is unpacked: linked, zlib would be loaded at every start of the
// editor, and most runs read no font.
#pragma once
#include <zlib.h>

#include <string>

namespace letters {

inline constexpr const char* kZlib = "libz.so.1";
static_assert(ZLIB_VER_MAJOR == 1 && ZLIB_VERNUM >= 0x1000 && ZLIB_VERNUM < 0x2000,
              "zlib.h is of another zlib than libz.so.1");

// inflateInit2 is a macro for inflateInit2_.
#define VELLUMIX_ZLIB_FUNCTIONS(F) F(inflateInit2_) F(inflate) F(inflateEnd) F(crc32)

struct Zlib {
#define VELLUMIX_ZLIB_POINTER(name) decltype(&::name) name = nullptr;
  VELLUMIX_ZLIB_FUNCTIONS(VELLUMIX_ZLIB_POINTER)
#undef VELLUMIX_ZLIB_POINTER
};

// Filled by load_zlib.
extern Zlib zlib;

// Opens the library and resolves every function of the table, once; false
// with the reason ("libz.so.1 could not be loaded: ...") when the library or
// one of them is missing.
bool load_zlib(std::string& why);

}  // namespace letters
