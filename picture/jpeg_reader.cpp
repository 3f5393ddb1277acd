#include <csetjmp>
#include <string>

#include "picture/jpeg_library.h"
#include "picture/readers.h"

namespace picture {
namespace {

// libjpeg's errors jump back here; its warnings (data cut short, a bad
// code filled in with grey) are damage too, so they refuse the picture.
struct Errors {
  jpeg_error_mgr manager;
  jmp_buf back;
  char message[JMSG_LENGTH_MAX];
  bool warned;
};

[[noreturn]] void on_error(j_common_ptr info) {
  Errors* e = reinterpret_cast<Errors*>(info->err);
  e->manager.format_message(info, e->message);
  std::longjmp(e->back, 1);
}

void on_message(j_common_ptr info, int level) {
  Errors* e = reinterpret_cast<Errors*>(info->err);
  if (level < 0 && !e->warned) {
    e->warned = true;
    e->manager.format_message(info, e->message);
  }
}

// Nothing in here may need a destructor: libjpeg leaves by longjmp. Each
// row goes to the sink as it is decoded.
bool decode(jpeg_decompress_struct& info, Errors& errors, const uint8_t* data, size_t size, RowSink& sink,
            std::string& problem, std::vector<uint8_t>& row, std::vector<uint8_t>& rgba) {
  if (setjmp(errors.back)) return false;
  libjpeg.jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);  // jpeg_create_decompress
  libjpeg.jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  libjpeg.jpeg_read_header(&info, TRUE);
  problem = size_problem(info.image_width, info.image_height);
  if (!problem.empty()) return false;
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  libjpeg.jpeg_start_decompress(&info);
  const size_t width = info.output_width;
  sink.begin(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  rgba.assign(width * 4, 255);
  row.resize(width * static_cast<size_t>(info.output_components));
  // Adobe's CMYK is stored inverted.
  const bool inverted = info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    uint8_t* to = rgba.data();
    JSAMPROW rows[1] = {row.data()};
    libjpeg.jpeg_read_scanlines(&info, rows, 1);
    // Damage refuses the picture: the rest of it need not be decoded.
    if (errors.warned) return true;
    for (size_t x = 0; x < width; ++x) {
      if (cmyk) {
        int c = row[x * 4], m = row[x * 4 + 1], y = row[x * 4 + 2], k = row[x * 4 + 3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        to[x * 4] = static_cast<uint8_t>(c * k / 255);
        to[x * 4 + 1] = static_cast<uint8_t>(m * k / 255);
        to[x * 4 + 2] = static_cast<uint8_t>(y * k / 255);
      } else {
        to[x * 4] = row[x * 3];
        to[x * 4 + 1] = row[x * 3 + 1];
        to[x * 4 + 2] = row[x * 3 + 2];
      }
    }
    sink.row(to);
  }
  libjpeg.jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

std::string read_jpeg(const uint8_t* data, size_t size, RowSink& sink) {
  if (std::string why; !load_libjpeg(why)) return why;
  jpeg_decompress_struct info;
  Errors errors{};
  info.err = libjpeg.jpeg_std_error(&errors.manager);
  errors.manager.error_exit = on_error;
  errors.manager.emit_message = on_message;
  std::string problem;
  std::vector<uint8_t> row, rgba;
  row.reserve(4 * kLargestSide);
  rgba.reserve(4 * kLargestSide);
  bool ok = false;
  try {
    ok = decode(info, errors, data, size, sink, problem, row, rgba);
  } catch (...) {
    libjpeg.jpeg_destroy_decompress(&info);
    throw;
  }
  libjpeg.jpeg_destroy_decompress(&info);
  if (!problem.empty()) return problem;
  if (!ok) return std::string("damaged JPEG: ") + errors.message;
  if (errors.warned) return std::string("damaged JPEG: ") + errors.message;
  return "";
}

}  // namespace picture
