#pragma once
// The cell facade of an embedded calculation workbook.
//
// A workbook is a coded model: callers write input cells, and the next read
// recalculates the model once (a write marks it dirty). Sheets are 1-based;
// cells by address ("B210") or by row and column. Cell values are empty,
// number, text or an error value ("#N/A", "#DIV/0!", "#VALUE!"). The stored
// state is what every run starts from; reset() returns to it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cells.h"

namespace workbooks {

using CellValue = platform::CellValue;

// "B210" -> row 210, column 2 ("$" signs allowed); false when malformed.
inline bool parseAddress(std::string_view address, int& row, int& col) {
  return platform::parseCellAddress(address, row, col);
}
using platform::columnName;  // 1 -> "A", 37 -> "AK"
inline std::string address(int row, int col) { return platform::cellAddress(row, col); }

class CalculationWorkbook;

class Cell {
 public:
  Cell(CalculationWorkbook& wb, int sheet, int row, int col) : wb_(&wb), sheet_(sheet), row_(row), col_(col) {}
  CellValue value() const;
  std::string text() const { return value().toText(); }
  double number() const { return value().toNumber(); }
  void setValue(const CellValue& v) const;
  // Typed input: numeric text is stored as a number.
  void setValue(std::string_view typed) const;
  void setValue(const char* typed) const { setValue(std::string_view(typed)); }
  void setValue(double x) const;
  int row() const { return row_; }
  int column() const { return col_; }

 private:
  CalculationWorkbook* wb_;
  int sheet_, row_, col_;
};

class Sheet {
 public:
  Sheet(CalculationWorkbook& wb, int index) : wb_(&wb), index_(index) {}
  // A malformed address gives the cell A1 of no sheet (reads empty, writes nothing).
  Cell range(std::string_view address) const;
  Cell cells(int row, int col) const { return Cell(*wb_, index_, row, col); }
  std::string name() const;
  int index() const { return index_; }

 private:
  CalculationWorkbook* wb_;
  int index_;
};

class CalculationWorkbook {
 public:
  virtual ~CalculationWorkbook() = default;

  int sheetCount() const { return static_cast<int>(sheets_.size()); }
  // 1-based; a position outside the workbook gives a sheet whose cells read
  // empty and take no writes.
  Sheet sheet(int index) { return Sheet(*this, index); }
  std::string sheetName(int index) const;

  // A position outside the sheet (row or column below 1, beyond 1048576
  // rows or 16384 columns) reads empty and takes no write.
  CellValue value(int sheet, int row, int col);
  void setValue(int sheet, int row, int col, const CellValue& v);

  // Close of the embedded workbook after a window's use: values stay.
  void close() {}
  // Back to the stored state.
  void reset();
  bool dirty() const { return dirty_; }
  // Recalculations so far (for tests of the lazy rule).
  long recalculations() const { return recalcs_; }

 protected:
  // Sheets with their names; call in the constructor.
  void addSheet(std::string name);
  // The model computes its formula cells from the current cells.
  virtual void recalculate() = 0;
  // A caller wrote the cell (before the next recalculation); models whose
  // formula cells turn into values when written keep that here.
  virtual void written(int sheet, int row, int col) {}
  // Remember the current cells as the stored state (end of the constructor).
  void storeState();
  // Runs when reset() has returned the cells to the stored state (a model
  // that keeps results beside its cells returns them too).
  virtual void restored() {}

  // Raw cell access for the model (no recalculation).
  const CellValue& raw(int sheet, int row, int col) const;
  void put(int sheet, int row, int col, CellValue v);
  void clearCell(int sheet, int row, int col);
  double num(int sheet, int row, int col) const { return raw(sheet, row, col).toNumber(); }

 private:
  using Key = std::pair<int, int>;  // row, column
  struct SheetData {
    std::string name;
    std::map<Key, CellValue> cells;
  };
  std::vector<SheetData> sheets_;
  std::vector<SheetData> stored_;
  bool dirty_ = true;
  bool calculating_ = false;
  long recalcs_ = 0;
};

// A workbook of plain cells without formulas (blank sheets, tests).
class PlainWorkbook : public CalculationWorkbook {
 public:
  explicit PlainWorkbook(int sheets = 3);

 protected:
  void recalculate() override {}
};

}  // namespace workbooks
