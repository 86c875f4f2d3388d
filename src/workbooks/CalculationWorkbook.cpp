/*
 * Cell and Sheet are light handles that pass reads and writes on to the workbook, which owns the
 * values. A write through setValue() stores the value, tells the model through written() and sets
 * dirty_; the next value() runs recalculate() before it looks the cell up. Models work through
 * raw() and put() instead, which neither start a calculation nor mark one as due.
 */
#include "workbooks/CalculationWorkbook.h"

#include "forms/text.h"

namespace workbooks {

namespace {
// A position on a worksheet: rows 1 to 1048576, columns 1 to 16384.
bool onSheet(int row, int col) {
  return row >= 1 && col >= 1 && row <= platform::kMaxSheetRow && col <= platform::kMaxSheetColumn;
}
}  // namespace

CellValue Cell::value() const { return wb_->value(sheet_, row_, col_); }
void Cell::setValue(const CellValue& v) const { wb_->setValue(sheet_, row_, col_, v); }
void Cell::setValue(std::string_view typed) const { setValue(CellValue::fromInput(typed)); }
void Cell::setValue(double x) const { setValue(CellValue::of(x)); }

Cell Sheet::range(std::string_view a) const {
  int r = 0, c = 0;
  if (!parseAddress(a, r, c)) return Cell(*wb_, 0, 1, 1);
  return Cell(*wb_, index_, r, c);
}

std::string Sheet::name() const { return wb_->sheetName(index_); }

std::string CalculationWorkbook::sheetName(int index) const {
  if (index < 1 || index > sheetCount()) return {};
  return sheets_[static_cast<std::size_t>(index - 1)].name;
}

void CalculationWorkbook::addSheet(std::string name) { sheets_.push_back(SheetData{std::move(name), {}}); }

// Calculates first, so the stored copy holds formula results that match its inputs and reset() can
// clear dirty_ without recalculating.
void CalculationWorkbook::storeState() {
  if (dirty_) {
    calculating_ = true;
    recalculate();
    calculating_ = false;
    dirty_ = false;
  }
  stored_ = sheets_;
}

void CalculationWorkbook::reset() {
  sheets_ = stored_;
  dirty_ = false;
  restored();
}

CellValue CalculationWorkbook::value(int sheet, int row, int col) {
  if (sheet < 1 || sheet > sheetCount() || !onSheet(row, col)) return {};
  if (dirty_ && !calculating_) {
    // While this flag is set, a model that reads through value() gets the current cell instead of
    // entering recalculate() again.
    calculating_ = true;
    recalculate();
    calculating_ = false;
    dirty_ = false;
    ++recalcs_;
  }
  return raw(sheet, row, col);
}

void CalculationWorkbook::setValue(int sheet, int row, int col, const CellValue& v) {
  if (sheet < 1 || sheet > sheetCount() || !onSheet(row, col)) return;
  put(sheet, row, col, v);
  // The hook runs after the value is in place, so a model calling raw() from it sees the new
  // value.
  written(sheet, row, col);
  dirty_ = true;
}

const CellValue& CalculationWorkbook::raw(int sheet, int row, int col) const {
  // Static, so the reference returned for a missing cell stays valid after the call.
  static const CellValue none;
  if (sheet < 1 || sheet > sheetCount()) return none;
  const auto& cells = sheets_[static_cast<std::size_t>(sheet - 1)].cells;
  auto it = cells.find({row, col});
  return it == cells.end() ? none : it->second;
}

void CalculationWorkbook::put(int sheet, int row, int col, CellValue v) {
  if (sheet < 1 || sheet > sheetCount() || !onSheet(row, col)) return;
  auto& cells = sheets_[static_cast<std::size_t>(sheet - 1)].cells;
  if (v.isEmpty()) cells.erase({row, col});
  else cells[{row, col}] = std::move(v);
}

void CalculationWorkbook::clearCell(int sheet, int row, int col) { put(sheet, row, col, CellValue::empty()); }

PlainWorkbook::PlainWorkbook(int sheets) {
  for (int i = 1; i <= sheets; ++i) addSheet("Sheet" + std::to_string(i));
  storeState();
}

}  // namespace workbooks
