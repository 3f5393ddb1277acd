/*
 * Turns a picture into glyph and attribute pairs. Both entry points clamp the block's size, feed
 * the picture's rows to a PictureScaler and hand its finished frame to cells_of, which matches one
 * cell at a time. From there the dither option picks one of two paths: without diffusion each
 * cell's closest candidates are collected and refine_structure settles them once all are known;
 * with diffusion each cell is settled at once, because its error changes the cells still to come.
 */
#include "picture/convert.h"

#include <algorithm>
#include <bit>
#include <new>

#include "picture/cell_matcher.h"
#include "picture/oklab.h"
#include "picture/structure_refine.h"
#include "vga/rom_font.h"
#include "vga/text_raster.h"

namespace picture {
namespace {

constexpr int kCellHeight = vga::kCellHeight;
// How many of each cell's closest choices the second look weighs.
constexpr int kCandidates = 16;

// The mean linear colour the cell shows as text mode draws it.
void shown_mean(const CellChoice& c, int width, float out[3]) {
  // The mean is taken in linear light, where averaging pixels matches mixing their light, so it
  // can be compared with the frame's own linear values.
  const float* fg = palette_colour(c.foreground).linear;
  const float* bg = palette_colour(c.background).linear;
  int on = 0;
  for (int r = 0; r < kCellHeight; ++r) {
    unsigned bits = vga::kRomFont[c.glyph * kCellHeight + r];
    on += std::popcount(bits);
    // The 9th dot repeats the 8th for these glyphs, as in CellMatcher. Sixteen rows of 0xFF then
    // count 144 of 144 pixels; without this the share would be 128/144, about 0.89.
    if (width == 9 && c.glyph >= 0xC0 && c.glyph <= 0xDF) on += bits & 1;
  }
  float share = static_cast<float>(on) / static_cast<float>(width * kCellHeight);
  for (int k = 0; k < 3; ++k) out[k] = fg[k] * share + bg[k] * (1 - share);
}

// The block's frame of pixels, the picture to be scaled into it.
PictureScaler scaler_for(int columns, int rows, const ConvertOptions& options) {
  const int width = options.cell_width == 8 ? 8 : 9;
  // Under Dos the whole screen, 80 cells by 25, shows 4:3.
  const double pixel_aspect =
      options.aspect == Aspect::Dos ? (4.0 / 3.0) * (25.0 * kCellHeight) / (80.0 * width) : 1.0;
  // The aspect is a pixel's width over its height: under Dos with 9-pixel cells, 4/3 * 400 / 720,
  // about 0.74, so pixels are narrower than tall. With 8-pixel cells it is about 0.83.
  return PictureScaler(columns * width, rows * kCellHeight, options.fit, pixel_aspect);
}

// Each cell of the frame the glyph and colours that draw closest to it.
std::vector<uint8_t> cells_of(const LinearFrame& frame, int columns, int rows, const ConvertOptions& options) {
  // Must be the same width as in scaler_for, or the cells would be cut from the frame at the wrong
  // columns.
  const int width = options.cell_width == 8 ? 8 : 9;
  const CellMatcher matcher(width, glyphs_of(options.glyphs));
  const bool diffuse = options.dither == Dither::Diffuse;

  std::vector<uint8_t> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows) * 2);
  // Under diffusion, the error carried into each cell (linear light).
  std::vector<float> carried(diffuse ? cells.size() / 2 * 3 : 0, 0.0f);
  // Without diffusion each cell keeps its closest few for the second look.
  const int count = diffuse ? 0 : kCandidates;
  std::vector<Candidate> candidates, nearest;
  if (count > 0) candidates.reserve(cells.size() / 2 * static_cast<size_t>(count));
  // Room for the wider cell; at width 8 the rows are packed 8 apart, as the matcher reads them.
  Lab pixels[9 * kCellHeight];
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
      const float* extra = diffuse ? &carried[cell * 3] : nullptr;
      float mean[3] = {0, 0, 0};
      for (int y = 0; y < kCellHeight; ++y) {
        const float* p = frame.rgb.data() +
                         (static_cast<size_t>(row * kCellHeight + y) * static_cast<size_t>(frame.width) +
                          static_cast<size_t>(column * width)) * 3;
        for (int x = 0; x < width; ++x, p += 3) {
          float c[3] = {p[0], p[1], p[2]};
          if (extra) {
            for (int k = 0; k < 3; ++k) {
              // The cell's carried error is added to each of its pixels. mean sums the clamped
              // values, so what the clamp cuts off is not passed on to later cells.
              c[k] = std::clamp(c[k] + extra[k], 0.0f, 1.0f);
              mean[k] += c[k];
            }
          }
          pixels[y * width + x] = oklab(c[0], c[1], c[2]);
        }
      }
      if (count > 0) {
        matcher.nearest(pixels, count, nearest);
        // Each cell must fill exactly count places, since the picks below are looked up at cell *
        // count; a shorter list repeats its last candidate.
        nearest.resize(static_cast<size_t>(count), nearest.back());
        candidates.insert(candidates.end(), nearest.begin(), nearest.end());
        continue;
      }
      const CellChoice choice = matcher.best(pixels);
      cells[cell * 2] = choice.glyph;
      cells[cell * 2 + 1] = choice.attribute();
      if (!diffuse) continue;
      float shown[3];
      shown_mean(choice, width, shown);
      float error[3];
      // What the cell should have shown on average less what it does show; positive means it came
      // out too dark in that channel.
      for (int k = 0; k < 3; ++k) error[k] = mean[k] / static_cast<float>(width * kCellHeight) - shown[k];
      auto carry = [&](int dc, int dr, float share) {
        int c = column + dc, r = row + dr;
        // Shares that would leave the block at the left, right or bottom are dropped, not given to
        // other cells.
        if (c < 0 || c >= columns || r >= rows) return;
        float* to = &carried[(static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)) * 3];
        for (int k = 0; k < 3; ++k) to[k] += error[k] * share;
      };
      // The shares add up to 1 and go only to cells not yet matched: an error of 0.16 sends 0.07
      // right, 0.03 below left, 0.05 below and 0.01 below right.
      carry(1, 0, 7.0f / 16), carry(-1, 1, 3.0f / 16), carry(0, 1, 5.0f / 16), carry(1, 1, 1.0f / 16);
    }
  }
  if (count > 0) {
    // Starts every cell at candidate 0, its closest, as nearest sorts them.
    std::vector<uint8_t> picks(cells.size() / 2, 0);
    refine_structure(frame, columns, rows, width, candidates, count, picks);
    for (size_t cell = 0; cell < picks.size(); ++cell) {
      const CellChoice& c = candidates[cell * static_cast<size_t>(count) + picks[cell]].choice;
      cells[cell * 2] = c.glyph;
      cells[cell * 2 + 1] = c.attribute();
    }
  }
  return cells;
}

}  // namespace

std::vector<uint8_t> convert_picture(const Picture& picture, int columns, int rows, const ConvertOptions& options) {
  columns = std::clamp(columns, 1, vga::kTextColumns);
  rows = std::clamp(rows, 1, vga::kTextRows);
  PictureScaler scaler = scaler_for(columns, rows, options);
  // begin comes before any row, and the frame is taken only after the last. A picture without
  // width or height gives no rows, but still a full block of cells.
  scaler.begin(picture.width, picture.height);
  if (picture.width >= 1 && picture.height >= 1) {
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) scaler.row(picture.rgba.data() + stride * static_cast<size_t>(y));
  }
  return cells_of(scaler.frame(), columns, rows, options);
}

Converted convert_picture_file(const uint8_t* data, size_t size, int columns, int rows, const ConvertOptions& options) {
  Converted out;
  columns = std::clamp(columns, 1, vga::kTextColumns);
  rows = std::clamp(rows, 1, vga::kTextRows);
  try {
    // The picture's rows go straight into the scaler: what is held is the
    // block's frame and a row, whatever the picture's size.
    PictureScaler scaler = scaler_for(columns, rows, options);
    // A reason from the decoder ends the conversion here, before a partly filled frame can be made
    // into cells.
    out.error = decode_picture(data, size, scaler);
    if (!out.error.empty()) return out;
    out.cells = cells_of(scaler.frame(), columns, rows, options);
  } catch (const std::bad_alloc&) {
    // cells is assigned only once cells_of has returned, so running out of memory leaves it empty
    // beside the reason.
    out.error = "not enough memory for the picture";
  }
  return out;
}

}  // namespace picture
