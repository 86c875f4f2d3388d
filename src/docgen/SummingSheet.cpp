#include "docgen/SummingSheet.h"

#include "forms/text.h"

namespace scrivex {

SummingSheet::Row& SummingSheet::at(int row) {
  if (row < 1) row = 1;
  if (static_cast<int>(rows_.size()) < row) rows_.resize(static_cast<std::size_t>(row));
  return rows_[static_cast<std::size_t>(row - 1)];
}

SummingSheet::Value SummingSheet::rooms(int row) const {
  if (row < 1 || row > rowCount()) return {};
  return rows_[static_cast<std::size_t>(row - 1)].a;
}

double SummingSheet::roomsBefore(int row) const {
  double b = 0;
  for (int i = 1; i < row && i <= rowCount(); ++i) b += forms::val(rows_[static_cast<std::size_t>(i - 1)].a.toText());
  return b;
}

// SUM adds the numbers of its range; texts and empty cells count nothing.
double SummingSheet::sum(const std::vector<Row>& rows, Value Row::*col) {
  double s = 0;
  for (const Row& r : rows)
    if ((r.*col).isNumber()) s += (r.*col).number;
  return s;
}

double SummingSheet::totalRooms() const { return sum(rows_, &Row::a); }
double SummingSheet::totalSteam() const { return sum(rows_, &Row::d); }
double SummingSheet::totalPower() const { return sum(rows_, &Row::f); }
double SummingSheet::totalCooling() const { return sum(rows_, &Row::h); }

}  // namespace scrivex
