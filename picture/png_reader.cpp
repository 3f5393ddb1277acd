#include <csetjmp>
#include <cstdio>
#include <new>
#include <cstring>
#include <vector>

#include "picture/png_library.h"
#include "picture/readers.h"

namespace picture {
namespace {

struct Source {
  const uint8_t* data;
  size_t size, at;
  char message[128];
};

void read_bytes(png_structp png, png_bytep to, size_t wanted) {
  Source* s = static_cast<Source*>(libpng.png_get_io_ptr(png));
  if (wanted > s->size - s->at) libpng.png_error(png, "the file is cut short");
  std::memcpy(to, s->data + s->at, wanted);
  s->at += wanted;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  Source* s = static_cast<Source*>(libpng.png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  // png_longjmp, as png_jmpbuf finds the buffer set for this struct.
  std::longjmp(*libpng.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)), 1);
}

void on_warning(png_structp, png_const_charp) {}

// Nothing in here may need a destructor: libpng leaves by longjmp. Every
// colour type and depth comes out as 8-bit RGBA in sRGB; an interlaced
// picture is gathered whole (its passes each cover the whole picture), any
// other is given to the sink a row at a time.
bool decode(png_structp png, png_infop info, RowSink& sink, std::string& problem, std::vector<uint8_t>& row,
            std::vector<std::vector<uint8_t>>& rows) {
  // png_jmpbuf through the table: libpng keeps the buffer and the longjmp
  // that its errors take back to here.
  jmp_buf* back = libpng.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf));
  if (!back) return false;
  if (setjmp(*back)) return false;
  libpng.png_read_info(png, info);
  const png_uint_32 width = libpng.png_get_image_width(png, info), height = libpng.png_get_image_height(png, info);
  problem = size_problem(width, height);
  if (!problem.empty()) return false;
  const int type = libpng.png_get_color_type(png, info);
  libpng.png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);  // sRGB out, by the file's own gamma
  libpng.png_set_expand(png);
  libpng.png_set_scale_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) libpng.png_set_gray_to_rgb(png);
  libpng.png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = libpng.png_set_interlace_handling(png);
  libpng.png_read_update_info(png, info);
  const size_t stride = static_cast<size_t>(width) * 4;
  sink.begin(static_cast<int>(width), static_cast<int>(height));
  row.resize(stride);
  if (passes > 1) {
    // Each row is taken when its first pixels come, so a file cut short
    // fails before the whole picture is held.
    rows.resize(height);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) {
        if (!PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
          libpng.png_read_row(png, row.data(), nullptr);  // a row the pass skips: left as it is
          continue;
        }
        if (rows[y].empty()) rows[y].resize(stride);
        libpng.png_read_row(png, rows[y].data(), nullptr);
      }
    libpng.png_read_end(png, nullptr);
    for (png_uint_32 y = 0; y < height; ++y) sink.row(rows[y].data());
    return true;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    libpng.png_read_row(png, row.data(), nullptr);
    sink.row(row.data());
  }
  libpng.png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::string read_png(const uint8_t* data, size_t size, RowSink& sink) {
  if (std::string why; !load_libpng(why)) return why;
  Source source{data, size, 0, "unreadable"};
  png_structp png = libpng.png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
  if (!png) throw std::bad_alloc();
  png_infop info = libpng.png_create_info_struct(png);
  if (!info) {
    libpng.png_destroy_read_struct(&png, nullptr, nullptr);
    throw std::bad_alloc();
  }
  libpng.png_set_read_fn(png, &source, read_bytes);
  // The size is judged by us, with the reason.
  libpng.png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  std::string problem;
  std::vector<uint8_t> row;
  std::vector<std::vector<uint8_t>> rows;
  bool ok = false;
  try {
    ok = decode(png, info, sink, problem, row, rows);
  } catch (...) {
    libpng.png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  libpng.png_destroy_read_struct(&png, &info, nullptr);
  if (!problem.empty()) return problem;
  if (!ok) return std::string("damaged PNG: ") + source.message;
  return "";
}

}  // namespace picture
