// The cell pictures with which a screenshot shows the text screen: 8 x 8
// pixels a character, printable ASCII, the line-drawing and block
// characters of the PC's character set, and an outline box for every other
// non-blank code.
#pragma once

#include <cstdint>

constexpr int TEXT_CELL_WIDTH = 8;
constexpr int TEXT_CELL_HEIGHT = 8;

// Row 0 to 7 of the cell of a character code; bit 7 is the leftmost pixel.
uint8_t text_cell_row(uint8_t code, int row);
