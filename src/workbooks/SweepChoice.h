#pragma once
// The result choice of a predicted-state sweep block: the trial with the
// smallest absolute deviation, the first from the top on a tie; at either end
// of the range a deviation of 20 % or more shows "低于" or "高于" followed by
// the trial value (written with 15 significant digits) instead of the number.

#include <vector>

#include "workbooks/CalculationWorkbook.h"
#include "workbooks/SheetValue.h"

namespace workbooks {

struct SweepResult {
  CellValue smallest;  // the smallest absolute deviation, %
  CellValue best;      // its trial value
  CellValue lowest, highest;
  CellValue display;   // the predicted value: a number or "低于…"/"高于…"
};

// trial: the trial values from the top row down; deviation: the absolute
// deviation of each row. An error in any row makes the result an error.
SweepResult chooseSweepResult(const std::vector<sheetmath::Num>& trial, const std::vector<sheetmath::Num>& deviation);

}  // namespace workbooks
