// Where a contact sheet puts things, shared by the sheet and its tests.
//
// Every mode's tile is drawn into the same 48 x 70 box: 12 x 14 pixels
// scaled 4 x 5, 24 x 14 scaled 2 x 5, 24 x 35 scaled 2 x 2.  The kit's
// tiles all cover the same share of a 4:3 screen, so this keeps the shape
// they had on it.
#pragma once

#include <algorithm>

#include "fixer/graphics_format.h"

namespace sheet_layout {

constexpr int MARGIN = 20;
constexpr int COLUMNS = 16;
constexpr int TILE_BOX_WIDTH = 48;
constexpr int TILE_BOX_HEIGHT = 70;
constexpr int FRAME = 3;                // the frame round a tile
constexpr int CELL_WIDTH = 72;          // tile, frame and the gap to the next
constexpr int CAPTION_LINE = 10;        // two caption lines below the frame
constexpr int CELL_HEIGHT = 2 * FRAME + TILE_BOX_HEIGHT + 2 * CAPTION_LINE + 10;
constexpr int TITLE_HEIGHT = 26;        // the file's name at double size
constexpr int LINE_HEIGHT = 12;
constexpr int HEADING_FIXED_LINES = 2;  // what the file is; the legend
constexpr int HEADING_MAX_PROBLEMS = 4; // more are left to the summary
constexpr int HEADING_GAP = 14;

constexpr int scale_x(const TileGeometry& g) { return std::max(1, TILE_BOX_WIDTH / g.width); }
constexpr int scale_y(const TileGeometry& g) { return std::max(1, TILE_BOX_HEIGHT / g.height); }

// Lines the heading gives to problems and notes beyond its fixed ones.
constexpr int heading_height(int extra_lines) {
  return MARGIN + TITLE_HEIGHT + LINE_HEIGHT * (HEADING_FIXED_LINES + extra_lines) + HEADING_GAP;
}

constexpr int cell_left(long index) { return MARGIN + static_cast<int>(index % COLUMNS) * CELL_WIDTH; }
constexpr int cell_top(long index, int extra_lines) {
  return heading_height(extra_lines) + static_cast<int>(index / COLUMNS) * CELL_HEIGHT;
}
// The top-left pixel of the tile of a record.
constexpr int tile_left(long index) { return cell_left(index) + FRAME; }
constexpr int tile_top(long index, int extra_lines) { return cell_top(index, extra_lines) + FRAME; }

constexpr int sheet_width() { return 2 * MARGIN + COLUMNS * CELL_WIDTH; }
constexpr int sheet_height(long records, int extra_lines) {
  const long rows = std::max(1L, (records + COLUMNS - 1) / COLUMNS);
  return heading_height(extra_lines) + static_cast<int>(rows) * CELL_HEIGHT + MARGIN;
}

}  // namespace sheet_layout
