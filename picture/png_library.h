// libpng's functions the PNG reader calls, looked up in libpng16.so.16 when
// the first PNG is read.
#pragma once
#include <png.h>

#include <string>

namespace picture {

inline constexpr const char* kLibpng = "libpng16.so.16";
static_assert(PNG_LIBPNG_VER_SONUM == 16, "png.h is of another libpng than libpng16.so.16");

#define VELLUMIX_PNG_FUNCTIONS(F)                                                                               \
  F(png_create_read_struct) F(png_create_info_struct) F(png_destroy_read_struct) F(png_set_read_fn)             \
  F(png_set_user_limits) F(png_get_io_ptr) F(png_get_error_ptr) F(png_error) F(png_set_longjmp_fn) \
  F(png_read_info) F(png_get_image_width) F(png_get_image_height) F(png_get_color_type) F(png_set_alpha_mode)   \
  F(png_set_expand) F(png_set_scale_16) F(png_set_gray_to_rgb) F(png_set_add_alpha)                             \
  F(png_set_interlace_handling) F(png_read_update_info) F(png_read_row) F(png_read_end)

struct Libpng {
#define VELLUMIX_PNG_POINTER(name) decltype(&::name) name = nullptr;
  VELLUMIX_PNG_FUNCTIONS(VELLUMIX_PNG_POINTER)
#undef VELLUMIX_PNG_POINTER
};

// Filled by load_libpng.
extern Libpng libpng;

// Opens the library and resolves every function of the table, once; false
// with the reason when the library or one of them is missing.
bool load_libpng(std::string& why);

}  // namespace picture
