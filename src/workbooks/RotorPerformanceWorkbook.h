#pragma once
// The rotor performance workbook (Form7.OLE2, document "参数分析-1.xlsx"):
// the performance tables of the combined unit's desiccant wheel as look-ups.
//
// Sheet 1 "Sheet1" (summer): inputs U6 (process inlet dry bulb °C) and V6
// (process inlet moisture content g/kg); results W3 (outlet moisture g/kg),
// X3 (outlet dry bulb °C), Y3 (regeneration air leaving the wheel °C),
// Z3 = V6 - W3 (moisture removed) and AA3 (rotor speed r/h). U3 and V3 hold
// the grid point of the inlet: the first of 7, 8, ... 19 whose value plus
// 0.1 exceeds U6 (20 beyond), the first of 0.5, 1, ... 8.5 whose value plus
// 0.1 exceeds V6 (9 beyond). The four tables lie in A2:S16, A19:S33,
// A36:S50 and A53:S67 (header row: "温度" and the inlet moisture contents
// 9 ... 0.5; column A: the inlet temperatures 7 ... 20).
//
// Sheets 2 to 8 "再生含湿量7" ... "再生含湿量1" (winter, regeneration air
// 7 ... 1 g/kg): inputs U6 (inlet dry bulb), V6 (inlet moisture content),
// W6 (required outlet moisture content); U8/V8 the grid point (temperatures
// 18, 14, ... -10; moisture contents 6, 5.5, ... 0.5), W10:W14 the outlet
// moisture and X10:X14 the margins W6 - W1x at 115, 105, 95, 85, 75 °C,
// Y10:Y14 the margins with failures (negative) as 100, Z12 their minimum,
// Z8 the chosen regeneration temperature (first margin equal to Z12), AA8
// its outlet moisture, Y8 its outlet temperature (W16:W20). When every
// margin is negative Z8, AA8 and Y8 hold "#N/A". Five blocks of two tables
// from rows 1, 16, 31, 46 and 61: outlet temperature in A:I, outlet moisture
// in K:S.
//
// Empty table cells (an inlet state beyond saturation) hold no data: a
// look-up that lands on one takes the nearest filled cell below it in
// moisture content at the same temperature. When the temperature has no
// filled cell at or below the grid moisture, the look-up gives "#N/A" (in
// summer W3, X3, Y3, AA3 and Z3; in winter the block's W1x or W1x+6 and all
// that depends on them), which callers tell from the margin failure by
// reading W10:W14 and W16:W20.
//
// The tables come from data/workbooks/rotor_summer.tsv and rotor_winter.tsv.
// They are data, not inputs: a winter sheet is calculated again when one of
// its three input cells changes (the summer sheet at every recalculation).

#include <array>

#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

class RotorPerformanceWorkbook : public CalculationWorkbook {
 public:
  static constexpr int kSummerSheet = 1;
  static constexpr int kFirstWinterSheet = 2;
  static constexpr int kLastWinterSheet = 8;
  RotorPerformanceWorkbook();

  // Summer grid point of an inlet dry bulb and moisture content.
  static double summerGridTemperature(double t);
  static double summerGridMoisture(double d);
  // Winter grid point.
  static double winterGridTemperature(double t);
  static double winterGridMoisture(double d);

 protected:
  void recalculate() override;

 private:
  void putSummerTables();
  void putWinterTables();
  void recalcSummer();
  void recalcWinter(int sheet);
  // The value at the row whose key column holds `rowKey` and the column
  // whose header holds `colKey` (exact matches), stepping from an empty cell
  // towards lower moisture content; an error value when nothing is found.
  CellValue summerLookup(int firstRow, double t, double d) const;
  CellValue winterLookup(int sheet, int titleRow, int firstCol, double d, double t) const;
  // Inputs of each winter sheet at its last calculation.
  std::array<std::array<CellValue, 3>, 7> winterInputs_;
  std::array<bool, 7> winterDone_{};
};

}  // namespace workbooks
