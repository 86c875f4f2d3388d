#pragma once
// The people heat workbook (Form7.OLE1), one sheet "Sheet1": the heat and
// moisture one person gives off by activity and whole room temperature.
//
// The moisture block P1:AD23 (temperatures 16..28 in R3:AD3, the activities
// in P4, P8, ..., P20) and the total-heat block P24:AD46 (temperatures in
// R26:AD26, activities in P27, P31, ..., P43) are looked up by exact match
// with the activity in F29 and the temperature in I29: D29 moisture per
// person (g/h), K29 total heat per person (W), A29 = D29 × C29 and
// M29 = K29 × C29 with C29 the number of persons (stored 1). An activity or
// temperature outside the blocks gives "#N/A".

#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

class PeopleHeatWorkbook : public CalculationWorkbook {
 public:
  PeopleHeatWorkbook();

 protected:
  void recalculate() override;
};

}  // namespace workbooks
