#include "letters/zip_entry.h"

#include "letters/zlib_library.h"

namespace letters {
namespace {

constexpr size_t kLocalHeader = 30;

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

}  // namespace

bool looks_like_zip(const std::vector<uint8_t>& file) {
  return file.size() >= 4 && file[0] == 'P' && file[1] == 'K' && file[2] == 3 && file[3] == 4;
}

bool first_zip_entry(const std::vector<uint8_t>& file, size_t most, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (!looks_like_zip(file) || file.size() < kLocalHeader) {
    error = "not a ZIP archive";
    return false;
  }
  uint32_t flags = le16(file, 6), method = le16(file, 8), crc = le32(file, 14);
  size_t start = kLocalHeader + le16(file, 26) + le16(file, 28);
  if (flags & 1) {
    error = "the ZIP entry is encrypted";
    return false;
  }
  if (start > file.size()) {
    error = "the ZIP archive is cut short";
    return false;
  }
  // Unpacking and the checksum are zlib's.
  if (!load_zlib(error)) return false;
  // The sizes may be in a ZIP64 field or a descriptor after the data, so
  // the data is read to its own end: stored entries to the size given,
  // deflated ones to the end of the stream.
  if (method == 0) {
    size_t size = le32(file, 18);
    if (size > file.size() - start || size > most) {
      error = "the ZIP entry is cut short or too large";
      return false;
    }
    out.assign(file.begin() + static_cast<std::ptrdiff_t>(start),
               file.begin() + static_cast<std::ptrdiff_t>(start + size));
  } else if (method == 8) {
    z_stream z{};
    if (zlib.inflateInit2_(&z, -MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof z)) != Z_OK) {  // inflateInit2
      error = "not enough memory to unpack the ZIP entry";
      return false;
    }
    z.next_in = const_cast<Bytef*>(file.data() + start);
    z.avail_in = static_cast<uInt>(file.size() - start);
    uint8_t chunk[16384];
    int status = Z_OK;
    bool too_large = false;
    while (status == Z_OK) {
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      status = zlib.inflate(&z, Z_NO_FLUSH);
      size_t got = sizeof chunk - z.avail_out;
      if (out.size() + got > most) {
        too_large = true;
        break;
      }
      out.insert(out.end(), chunk, chunk + got);
      if (status == Z_BUF_ERROR && got > 0) status = Z_OK;
    }
    zlib.inflateEnd(&z);
    if (status != Z_STREAM_END) {
      error = too_large ? "the ZIP entry is too large" : "the ZIP entry's data is damaged or cut short";
      out.clear();
      return false;
    }
  } else {
    error = "the ZIP entry is packed in a way not read here (method " + std::to_string(method) + ")";
    return false;
  }
  // A descriptor after the data holds the checksum instead.
  if (!(flags & 8) && zlib.crc32(0L, out.data(), static_cast<uInt>(out.size())) != crc) {
    error = "the ZIP entry's checksum does not match";
    out.clear();
    return false;
  }
  return true;
}

}  // namespace letters
