// For tests of what a front-end shows: a cell of a picture, and a glyph of
// the VGA font, as rows of 0 (background) and 1 (foreground).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics_fonts.h"
#include "platform/picture.h"

namespace platform {

// The pixels of the cell at column, row (1-based) as 0 (background) and 1
// (foreground), after checking that they hold only those two colours.
inline std::vector<uint8_t> CellBits(const Picture& p, int column, int row, uint32_t fg,
                                     uint32_t bg) {
  std::vector<uint8_t> bits;
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) {
      uint32_t c = p.At((column - 1) * kCellWidth + x, (row - 1) * kCellHeight + y);
      EXPECT_TRUE(c == fg || c == bg) << std::hex << c;
      bits.push_back(c == fg);
    }
  return bits;
}

inline std::vector<uint8_t> GlyphBits(uint8_t ch, CursorLines cursor = {}) {
  std::vector<uint8_t> bits;
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      bits.push_back(((vgaFont8x16[ch][y] & (0x80 >> x)) != 0) ||
                     (y >= cursor.first && y <= cursor.last));
  return bits;
}

}  // namespace platform
