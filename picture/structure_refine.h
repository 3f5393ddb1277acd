// After each cell's closest choice, a second look at the picture's
// structure: the matching sees one cell at a time, so its glyphs can add
// light and dark that the picture does not have, or miss what it has across
// cells. Each cell is re-chosen among its closest candidates for the
// structural similarity (SSIM) of the luma, blurred as the eye blurs text
// from a little way off, over the cell and a margin round it, its
// neighbours as they are; a candidate whose error is more than a little
// above the closest one's is never taken, and a cell drawn exactly is left.
#pragma once
#include <cstdint>
#include <vector>

#include "picture/cell_matcher.h"
#include "picture/linear_scale.h"

namespace picture {

// frame: columns x rows cells of cell_width x 16 pixels. candidates: count
// a cell, row by row, closest first. picks: for each cell the index of its
// choice among its candidates, 0 on entry, changed where it helps.
void refine_structure(const LinearFrame& frame, int columns, int rows, int cell_width,
                      const std::vector<Candidate>& candidates, int count, std::vector<uint8_t>& picks);

}  // namespace picture
