#pragma once
// Whether a straight rule runs through a cell of a drawn table picture: a
// pixel row or column of the cell's interior (2 px in from the rules around
// it, which antialiasing spreads over two pixels) inked over 90 % of its
// length. Text never inks that much of one row or column; a rule does. Ink
// is a pixel with a channel more than 40 off the cell's background, the
// interior's top left pixel.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/picture.h"

namespace testsupport {

// A cell by the positions of the rules around it.
struct TableCell {
  int x0, y0, x1, y1;
};

// Empty when no rule crosses the cell, else the row or column one runs along.
inline std::string ruleThrough(const forms::Picture& pic, TableCell c) {
  const int left = c.x0 + 2, right = c.x1 - 2, top = c.y0 + 2, bottom = c.y1 - 2;  // inclusive
  if (right < left || bottom < top) return {};
  const std::uint32_t bg = pic.pixel(left, top);
  auto ink = [&](int x, int y) {
    const std::uint32_t p = pic.pixel(x, y);
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((bg >> shift) & 0xFF)) > 40) return true;
    return false;
  };
  for (int y = top; y <= bottom; ++y) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += ink(x, y);
    if (n * 10 >= (right - left + 1) * 9) return "row " + std::to_string(y);
  }
  for (int x = left; x <= right; ++x) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) n += ink(x, y);
    if (n * 10 >= (bottom - top + 1) * 9) return "column " + std::to_string(x);
  }
  return {};
}

}  // namespace testsupport
