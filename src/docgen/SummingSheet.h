#pragma once
// The summing sheet of the project chapter: per worksheet of the project
// workbook its rooms (A), steam use (D), total power (F) and cooling
// capacity (H); B is the running room count of the worksheets before it;
// C1, E1, G1 and I1 are the totals.
//
// Held as code: the sums cover every worksheet written (a project of more
// than 50 worksheets still totals every row the tables show), and the
// running count reads each room count by its leading number, so a text in
// A counts 0 instead of spoiling every later row.

#include <vector>

#include "platform/cells.h"

namespace scrivex {

class SummingSheet {
 public:
  using Value = platform::CellValue;

  // Row i (1-based) receives worksheet i's values; unwritten cells stay empty.
  void setRooms(int row, const Value& v) { at(row).a = v; }
  void setSteam(int row, const Value& v) { at(row).d = v; }
  void setPower(int row, const Value& v) { at(row).f = v; }
  void setCooling(int row, const Value& v) { at(row).h = v; }

  Value rooms(int row) const;            // A
  double roomsBefore(int row) const;     // B: 0 for row 1
  double totalRooms() const;             // C1
  double totalSteam() const;             // E1
  double totalPower() const;             // G1
  double totalCooling() const;           // I1
  int rowCount() const { return static_cast<int>(rows_.size()); }
  void clear() { rows_.clear(); }

 private:
  struct Row {
    Value a, d, f, h;
  };
  Row& at(int row);
  static double sum(const std::vector<Row>& rows, Value Row::*col);
  std::vector<Row> rows_;
};

}  // namespace scrivex
