#pragma once
// The formulas our workbooks and common foreign workbooks use, evaluated so
// that a saved file never carries a stale cached value: references and
// ranges (on the same or another sheet), + - * / ^ & and unary minus,
// percent, comparisons, and SUM, ROUND, IF, MIN, MAX, AVERAGE, ABS, AND,
// OR, NOT. Anything else (another function, a defined name, a whole-column
// range, an array, a reference cycle) cannot be evaluated: such a cell
// loses its cached value so that a spreadsheet program computes it. A
// reference cycle is one by the references the formulas hold, whichever
// branch of an IF the values would take.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cells.h"

namespace platform::xlsx {

// A formula's result: a cell value, or a truth value (TRUE / FALSE).
struct FormulaValue {
  CellValue value;
  bool isBool = false;
  bool truth = false;
};

struct FormulaCells {
  // The value of one cell; `sheet` is empty for the formula's own sheet.
  // nullopt when the sheet does not exist or the cell cannot be computed.
  std::function<std::optional<FormulaValue>(std::string_view sheet, int row, int col)> cell;
  // Visits the stored cells of a rectangle (empty cells may be skipped);
  // false when the sheet does not exist or a cell cannot be computed.
  std::function<bool(std::string_view sheet, int r1, int c1, int r2, int c2,
                     const std::function<void(const FormulaValue&)>& visit)>
      each;
};

// The formula (without "=") evaluated; nullopt when it cannot be.
std::optional<FormulaValue> evaluateFormula(std::string_view formula, const FormulaCells& cells);

// A rectangle of cells a formula refers to; `sheet` is empty for the
// formula's own sheet.
struct FormulaRange {
  std::string sheet;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
};

// Every reference of the formula, whatever its cells hold (both branches
// of IF included): what its value can depend on. False when the formula
// cannot be evaluated whatever its cells hold (the cases the header names).
bool formulaReferences(std::string_view formula, const std::function<void(const FormulaRange&)>& visit);

}  // namespace platform::xlsx
