/*
 * Fills the summer and winter table cells from two data files and answers the input cells by
 * looking up grid points in those cells. An inlet state is first moved to a grid value, then
 * matched by equality against the key column and header row, which is why the grid functions and
 * the written headers must produce identical numbers. The constructor adds the sheets before
 * writing to them. At each recalculation the summer sheet is looked up anew, while a winter sheet
 * is skipped as long as its three inputs equal those remembered from its last run. Failed look-ups
 * travel as error values into the cells derived from them.
 */
#include "workbooks/RotorPerformanceWorkbook.h"

#include <cmath>
#include <string>
#include <vector>

#include "forms/text.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {

namespace {

constexpr int kA = 1, kB = 2, kK = 11, kL = 12, kS = 19;
constexpr int kU = 21, kV = 22, kW = 23, kX = 24, kY = 25, kZ = 26, kAA = 27;
// First data row of the four summer tables (their titles one row above the header).
constexpr int kSummerFirstRows[4] = {3, 20, 37, 54};
const char* const kSummerTitles[4] = {"处理后含湿量/含湿量", "处理后温度/含湿量", "再生后温度/含湿量", "转轮转速/含湿量"};
const char* const kSummerTables[4] = {"outlet_moisture", "outlet_temperature", "regen_temperature", "rotor_speed"};
// Title rows of the five winter blocks and their regeneration temperatures.
constexpr int kWinterTitleRows[5] = {1, 16, 31, 46, 61};
constexpr int kRegenTemperatures[5] = {115, 105, 95, 85, 75};
constexpr double kWinterTemperatures[8] = {18, 14, 10, 6, 2, -2, -6, -10};

// An empty field stays an empty cell instead of becoming 0, because the look-ups step past empty
// cells and would take a 0 for a result.
CellValue numberCell(const std::string& field) {
  return field.empty() ? CellValue::empty() : CellValue::of(forms::val(field));
}

CellValue notAvailable() { return CellValue::error("#N/A"); }

// The sheet's own labels and stored inputs.
struct Fixed {
  int row, col;
  const char* text;  // nullptr: the number
  double number;
};
const Fixed kSummerFixed[] = {
    {2, kU, "处理进风温度", 0}, {2, kV, "处理进风含湿量", 0}, {2, kW, "处理后含湿量", 0}, {2, kX, "处理后温度", 0},
    {2, kY, "再生后温度", 0},   {2, kZ, "除湿量", 0},         {2, kAA, "转轮转速", 0},    {5, kU, "输入温度", 0},
    {5, kV, "输入含湿量", 0},   {6, kU, nullptr, 14.21},      {6, kV, nullptr, 5},
    {69, kA, "再生进风温度115℃，处理风速3m/s，再生风速3.4m/s，再生含湿量20g/kg，处理压差270，再生压差360", 0},
};
const Fixed kWinterFixed[] = {
    {4, kU, "输入", 0},         {5, kU, "进风温度", 0},     {5, kV, "进风含湿量", 0}, {5, kW, "转轮后含湿量", 0},
    {6, kU, nullptr, 10},       {6, kV, nullptr, 4},        {6, kW, nullptr, 0.87},  {6, kY, "输出", 0},
    {7, kU, "判断温度", 0},     {7, kV, "判断含湿量", 0},   {7, kW, "转轮后含湿量", 0}, {7, kY, "出风温度", 0},
    {7, kZ, "再生温度", 0},     {7, kAA, "出风含湿量", 0},  {9, kV, nullptr, 0},     {9, kX, nullptr, 0},
    {15, kW, nullptr, 0},
};

}  // namespace

RotorPerformanceWorkbook::RotorPerformanceWorkbook() {
  addSheet("Sheet1");
  // Counting down gives sheet s the moisture 9 - s: sheet 2 is 7 and sheet 8 is 1.
  for (int m = 7; m >= 1; --m) addSheet("再生含湿量" + std::to_string(m));
  putSummerTables();
  putWinterTables();
  storeState();
}

double RotorPerformanceWorkbook::summerGridTemperature(double t) {
  for (int g = 7; g <= 19; ++g)
    if (t < g + 0.1) return g;
  return 20;
}

// Multiples of 0.5 are exact in binary, so the result equals a header cell without tolerance. An
// inlet of 5 stays 5, while 5.2 goes to 5.5.
double RotorPerformanceWorkbook::summerGridMoisture(double d) {
  for (int k = 1; k <= 17; ++k)
    if (d < k * 0.5 + 0.1) return k * 0.5;
  return 9;
}

double RotorPerformanceWorkbook::winterGridTemperature(double t) {
  if (t < -8) return -10;
  if (t < -4) return -6;
  if (t < 0) return -2;
  if (t < 4) return 2;
  if (t < 8) return 6;
  if (t < 12) return 10;
  if (t < 16) return 14;
  return 18;
}

double RotorPerformanceWorkbook::winterGridMoisture(double d) {
  for (int k = 1; k <= 11; ++k)
    if (d < k * 0.5 + 0.1) return k * 0.5;
  return 6;
}

void RotorPerformanceWorkbook::putSummerTables() {
  const int s = kSummerSheet;
  for (int t = 0; t < 4; ++t) {
    const int first = kSummerFirstRows[t];
    put(s, first - 2, kB, CellValue::ofText(kSummerTitles[t]));
    put(s, first - 1, kA, CellValue::ofText("温度"));
    for (int c = 0; c < 18; ++c) put(s, first - 1, kB + c, CellValue::of(9 - 0.5 * c));
  }
  // Counts the rows placed per table. A data row goes to the next free row of its table, and since
  // summerLookup searches 14 rows, a table must not have more than that.
  std::vector<int> filled(4, 0);
  for (const auto& row : dataRows("rotor_summer.tsv")) {
    if (row.size() < 20) continue;
    int t = 0;
    while (t < 4 && row[0] != kSummerTables[t]) ++t;
    if (t == 4) continue;
    const int r = kSummerFirstRows[t] + filled[t]++;
    put(s, r, kA, CellValue::of(forms::val(row[1])));
    // Fields 2 to 19 must run from moisture content 9 down to 0.5, as the header written above
    // them does.
    for (int c = 0; c < 18; ++c) put(s, r, kB + c, numberCell(row[2 + c]));
  }
  for (const Fixed& f : kSummerFixed)
    put(s, f.row, f.col, f.text ? CellValue::ofText(f.text) : CellValue::of(f.number));
}

// Writes the same frame of titles, headers and keys to all seven winter sheets first, then places
// the data rows by their own keys, so the order of rows in the file does not matter.
void RotorPerformanceWorkbook::putWinterTables() {
  for (int s = kFirstWinterSheet; s <= kLastWinterSheet; ++s) {
    for (int b = 0; b < 5; ++b) {
      const int title = kWinterTitleRows[b];
      const std::string r = std::to_string(kRegenTemperatures[b]);
      put(s, title, kA, CellValue::ofText("再生温度" + r + "的出风温度"));
      put(s, title, kK, CellValue::ofText("再生温度" + r + "的出风含湿量"));
      put(s, title + 1, kA, CellValue::ofText("含湿量/温度"));
      put(s, title + 1, kK, CellValue::ofText("含湿量/温度"));
      for (int c = 0; c < 8; ++c) {
        put(s, title + 1, kB + c, CellValue::of(kWinterTemperatures[c]));
        put(s, title + 1, kL + c, CellValue::of(kWinterTemperatures[c]));
      }
      for (int i = 0; i < 12; ++i) {
        put(s, title + 2 + i, kA, CellValue::of(6 - 0.5 * i));
        put(s, title + 2 + i, kK, CellValue::of(6 - 0.5 * i));
      }
      put(s, 10 + b, kV, CellValue::of(kRegenTemperatures[b]));
      put(s, 16 + b, kV, CellValue::of(kRegenTemperatures[b]));
    }
    for (const Fixed& f : kWinterFixed)
      put(s, f.row, f.col, f.text ? CellValue::ofText(f.text) : CellValue::of(f.number));
  }
  // rows: sheet, regen_moisture, regen_temp, quantity, inlet_moisture, t18 ... tm10, source
  for (const auto& row : dataRows("rotor_winter.tsv")) {
    if (row.size() < 13) continue;
    const int s = static_cast<int>(forms::val(row[0]));
    if (s < kFirstWinterSheet || s > kLastWinterSheet) continue;
    const int regen = static_cast<int>(forms::val(row[2]));
    int b = 0;
    while (b < 5 && kRegenTemperatures[b] != regen) ++b;
    if (b == 5) continue;
    // Turns the inlet moisture into a row offset from the top key 6: 6 gives 0, 4 gives 4 and 0.5
    // gives 11. Offsets outside the twelve key rows are dropped below.
    const int i = static_cast<int>(std::lround((6 - forms::val(row[4])) / 0.5));
    if (i < 0 || i > 11) continue;
    // Any quantity other than outlet_temperature lands in the right-hand table, the one for outlet
    // moisture.
    const int firstCol = row[3] == "outlet_temperature" ? kB : kL;
    for (int c = 0; c < 8; ++c) put(s, kWinterTitleRows[b] + 2 + i, firstCol + c, numberCell(row[5 + c]));
  }
}

void RotorPerformanceWorkbook::recalculate() {
  recalcSummer();
  for (int s = kFirstWinterSheet; s <= kLastWinterSheet; ++s) recalcWinter(s);
}

// Finds the row by the table's own column A but the column by row 2, the header of the first
// table; this works because all four tables are written with the same header.
CellValue RotorPerformanceWorkbook::summerLookup(int firstRow, double t, double d) const {
  const int s = kSummerSheet;
  int row = 0;
  for (int r = firstRow; r < firstRow + 14; ++r)
    if (raw(s, r, kA).isNumber() && raw(s, r, kA).number == t) row = r;
  int col = 0;
  for (int c = kB; c <= kS; ++c)
    if (raw(s, 2, c).isNumber() && raw(s, 2, c).number == d) col = c;
  if (!row || !col) return notAvailable();
  // Moisture falls by 0.5 with every column to the right, so walking right steps towards drier
  // inlets.
  for (int c = col; c <= kS; ++c) {
    const CellValue& v = raw(s, row, c);
    if (!v.isEmpty()) return v;
  }
  return notAvailable();
}

void RotorPerformanceWorkbook::recalcSummer() {
  const int s = kSummerSheet;
  const double u6 = num(s, 6, kU), v6 = num(s, 6, kV);
  const double t = summerGridTemperature(u6), d = summerGridMoisture(v6);
  put(s, 3, kU, CellValue::of(t));
  put(s, 3, kV, CellValue::of(d));
  const CellValue w3 = summerLookup(kSummerFirstRows[0], t, d);
  put(s, 3, kW, w3);
  put(s, 3, kX, summerLookup(kSummerFirstRows[1], t, d));
  put(s, 3, kY, summerLookup(kSummerFirstRows[2], t, d));
  put(s, 3, kAA, summerLookup(kSummerFirstRows[3], t, d));
  // The moisture removed is taken from the entered V6, not from the grid point V3.
  put(s, 3, kZ, w3.isError() ? w3 : CellValue::of(forms::round15(v6 - w3.toNumber())));
}

// Here firstCol - 1 is the key column, A for the temperature table and K for the moisture table.
CellValue RotorPerformanceWorkbook::winterLookup(int sheet, int titleRow, int firstCol, double d, double t) const {
  int row = 0;
  for (int r = titleRow + 2; r < titleRow + 14; ++r)
    if (raw(sheet, r, firstCol - 1).isNumber() && raw(sheet, r, firstCol - 1).number == d) row = r;
  int col = 0;
  for (int c = firstCol; c < firstCol + 8; ++c)
    if (raw(sheet, titleRow + 1, c).isNumber() && raw(sheet, titleRow + 1, c).number == t) col = c;
  if (!row || !col) return notAvailable();
  // Keys fall by 0.5 per row in these tables, so the step towards drier inlets goes down instead
  // of right.
  for (int r = row; r < titleRow + 14; ++r) {
    const CellValue& v = raw(sheet, r, col);
    if (!v.isEmpty()) return v;
  }
  return notAvailable();
}

void RotorPerformanceWorkbook::recalcWinter(int s) {
  const std::array<CellValue, 3> inputs{raw(s, 6, kU), raw(s, 6, kV), raw(s, 6, kW)};
  const int k = s - kFirstWinterSheet;
  // The done flag is needed for the first run, when the remembered inputs are still default cells
  // and could equal empty input cells.
  if (winterDone_[k] && winterInputs_[k] == inputs) return;
  winterDone_[k] = true;
  winterInputs_[k] = inputs;
  const double t = winterGridTemperature(num(s, 6, kU)), d = winterGridMoisture(num(s, 6, kV));
  const double w6 = num(s, 6, kW);
  put(s, 8, kU, CellValue::of(t));
  put(s, 8, kV, CellValue::of(d));
  put(s, 8, kW, CellValue::of(w6));
  // Starting at 100, the figure a failed margin is given below, leaves the minimum at 100 when no
  // block passes.
  CellValue minimum = CellValue::of(100);
  CellValue margins[5];
  for (int b = 0; b < 5; ++b) {
    const CellValue w = winterLookup(s, kWinterTitleRows[b], kL, d, t);
    put(s, 10 + b, kW, w);
    put(s, 16 + b, kW, winterLookup(s, kWinterTitleRows[b], kB, d, t));
    // With W6 = 0.87 an outlet of 0.5 leaves a margin of 0.37, and an outlet of 1.2 leaves -0.33,
    // which enters Y as 100. A margin of exactly 0 passes.
    margins[b] = w.isError() ? w : CellValue::of(forms::round15(w6 - w.toNumber()));
    put(s, 10 + b, kX, margins[b]);
    const CellValue y = margins[b].isError() ? margins[b] : CellValue::of(margins[b].number < 0 ? 100 : margins[b].number);
    put(s, 10 + b, kY, y);
    // The first error stays as the minimum, so one block without data turns Z12 and the three
    // results into that error.
    if (minimum.isError()) continue;
    if (y.isError())
      minimum = y;
    else if (y.number < minimum.number)
      minimum = y;
  }
  put(s, 12, kZ, minimum);
  // The raw margins are searched, not the Y cells, so the 100 given to failed blocks does not
  // select one of them. With equal margins the block nearer the top, with the higher regeneration
  // temperature, wins.
  int chosen = -1;
  if (!minimum.isError())
    for (int b = 0; b < 5 && chosen < 0; ++b)
      if (margins[b].isNumber() && margins[b].number == minimum.number) chosen = b;
  if (chosen < 0) {
    put(s, 8, kZ, minimum.isError() ? minimum : notAvailable());
    put(s, 8, kAA, minimum.isError() ? minimum : notAvailable());
    put(s, 8, kY, minimum.isError() ? minimum : notAvailable());
    return;
  }
  put(s, 8, kZ, CellValue::of(kRegenTemperatures[chosen]));
  put(s, 8, kAA, raw(s, 10 + chosen, kW));
  put(s, 8, kY, raw(s, 16 + chosen, kW));
}

}  // namespace workbooks
