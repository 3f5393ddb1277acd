/*
 * Decides what kind of art the bytes are, has the matching reader draw them on one Canvas, and
 * packs the result as a screen. layout_of() settles kind, width and art size before a reader runs,
 * and a non-empty error string from it or from the XBin reader ends the import. Since the screen
 * is filled in last, a failed import leaves it zeroed, though notes may already hold entries.
 */
#include "art/art_import.h"

#include <strings.h>

#include "art/ansi_reader.h"
#include "art/binary_text_reader.h"
#include "art/sauce_reader.h"
#include "art/xbin_reader.h"

namespace art {
namespace {

enum class Kind { Ansi, BinaryText, XBin, Screen };

struct Layout {
  Kind kind = Kind::Ansi;
  long long width = 80;
  bool ice = false;
  size_t size = 0;  // the art's bytes, without a SAUCE record
};

const char* data_type_name(uint8_t type) {
  switch (type) {
    case 2:
      return "a bitmap";
    case 3:
      return "vector graphics";
    case 4:
      return "audio";
    case 7:
      return "an archive";
    case 8:
      return "a program";
    default:
      return "of an unknown kind";
  }
}

// Empty when the layout is known, else why the file can't be read as art.
std::string layout_of(const uint8_t* data, size_t size, std::string_view name, Layout& layout) {
  Sauce sauce;
  bool has_sauce = find_sauce(data, size, sauce);
  // The reader must not draw the record or its comment block as characters, so the size stops
  // before them.
  layout.size = has_sauce ? sauce.art_size : size;
  layout.ice = has_sauce && (sauce.flags & kSauceIce);
  // The mark outranks the record: a file that starts with it is read as XBin whatever DataType
  // says.
  if (has_xbin_mark(data, size)) {
    layout.kind = Kind::XBin;
    return "";
  }
  // A record with DataType 0 names no format, so the name's ending decides below, with the
  // record's iCE flag and art size still in force.
  if (has_sauce && sauce.data_type != kSauceNone) {
    switch (sauce.data_type) {
      case kSauceCharacter:
        layout.kind = Kind::Ansi;
        layout.width = sauce.tinfo1 ? sauce.tinfo1 : 80;
        return "";
      case kSauceBinaryText:
        layout.kind = Kind::BinaryText;
        // FileType holds half the width: 80 means 160 columns. A 0 has to be refused here because
        // read_binary_text() divides by the width.
        layout.width = sauce.file_type * 2;
        return layout.width ? "" : "its SAUCE record gives the binary text a width of 0 (FileType 0)";
      case kSauceXBin:
        return "its SAUCE record says XBin, but it does not start with the XBIN mark";
      default:
        return std::string("its SAUCE record says it is not text art but ") + data_type_name(sauce.data_type) +
               " (DataType " + std::to_string(sauce.data_type) + ")";
    }
  }
  if (has_ending(name, ".xb")) return "not XBin: it does not start with the XBIN mark";
  if (has_ending(name, ".bin")) {
    // Without a record to say otherwise, a .bin is one of our screens.
    layout.kind = has_sauce ? Kind::BinaryText : Kind::Screen;
    if (!has_sauce && size != kScreenBytes) {
      return "a screen is exactly 4000 bytes, this file has " + std::to_string(size) +
             " (and no SAUCE record to tell it as binary text)";
    }
    return "";
  }
  layout.kind = Kind::Ansi;
  return "";
}

}  // namespace

bool has_ending(std::string_view name, std::string_view ending) {
  // A name no longer than the ending is refused, which also makes sure there is a character to
  // look at before the ending.
  if (name.size() <= ending.size()) return false;
  std::string_view tail = name.substr(name.size() - ending.size());
  // The ending of a name, not the whole of one (".ans" names no art).
  char before = name[name.size() - ending.size() - 1];
  return before != '/' && strncasecmp(tail.data(), ending.data(), ending.size()) == 0;
}

Imported import_art(const uint8_t* data, size_t size, std::string_view name, const ImportOptions& options) {
  Imported out;
  if (size == 0) {
    out.error = "the file is empty";
    return out;
  }
  Layout layout;
  out.error = layout_of(data, size, name, layout);
  if (!out.error.empty()) return out;
  // Options count rows from 1, the canvas from 0.
  Canvas canvas(options.first_row - 1, options.bright);
  switch (layout.kind) {
    case Kind::Ansi:
      read_ansi(data, layout.size, {layout.width, layout.ice}, canvas);
      break;
    case Kind::XBin:
      // The reader adds its notes straight to out.notes, so they come before the canvas's own.
      out.error = read_xbin(data, size, canvas, out.notes);
      break;
    case Kind::BinaryText: {
      // An odd byte at the end is the end-of-file mark before the record.
      size_t cells_size = layout.size % 2 && data[layout.size - 1] == 0x1A ? layout.size - 1 : layout.size;
      read_binary_text(data, cells_size, layout.width, layout.ice, canvas);
      break;
    }
    case Kind::Screen:
      // With iCE off, bit 7 stays blink, so from first row 1 the screen comes out byte for byte as
      // it was in the file.
      read_binary_text(data, size, kColumns, false, canvas);
      break;
  }
  if (!out.error.empty()) return out;
  // This check must come before the next one: it tells a picture that drew nothing from one whose
  // cells all lie outside the window.
  if (!canvas.holds_cells()) {
    out.error = "the picture draws no character before its end";
    return out;
  }
  if (canvas.cells_taken() == 0) {
    long long first = canvas.first_row() + 1;
    out.error = "none of the picture's cells falls on rows " + std::to_string(first) + "-" +
                std::to_string(first + kRows - 1) + ", columns 1-80 (it has " + std::to_string(canvas.rows()) +
                (canvas.rows() == 1 ? " row)" : " rows)");
    return out;
  }
  out.screen = canvas.screen();
  std::vector<std::string> more = canvas.notes();
  out.notes.insert(out.notes.end(), more.begin(), more.end());
  return out;
}

bool opens_as_art(const uint8_t* start, size_t start_size, const uint8_t* tail, size_t tail_size,
                  std::string_view name) {
  // A .bin is absent from the endings: it opens as art only through its mark or its record.
  return has_xbin_mark(start, start_size) || is_sauce_record(tail, tail_size) || has_ending(name, ".ans") ||
         has_ending(name, ".xb");
}

}  // namespace art
