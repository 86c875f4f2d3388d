#include "workbooks/PeopleHeatWorkbook.h"

#include <functional>
#include <string>

#include "workbooks/SheetValue.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {

using namespace sheetmath;

namespace {

constexpr int kP = columnOf("P"), kQ = columnOf("Q"), kR = columnOf("R"), kAD = columnOf("AD");

// The exact-match look-up of one block: the activity among the labels in
// column P (every fourth row from firstRow), the temperature in the header row.
CellValue lookUp(const CellValue& activity, const CellValue& temperature, int header,
                 int firstRow, const std::function<const CellValue&(int, int)>& raw) {
  if (activity.isError()) return activity;
  if (temperature.isError()) return temperature;
  int row = 0, col = 0;
  for (int r = firstRow; r < firstRow + 20 && !row; r += 4)
    if (raw(r, kP).isText() && activity.isText() && raw(r, kP).text == activity.text) row = r;
  for (int c = kR; c <= kAD && !col; ++c)
    if (temperature.isNumber() && raw(header, c).isNumber() && raw(header, c).number == temperature.number) col = c;
  if (!row || !col) return CellValue::error(kNA);
  return raw(row, col);
}

}  // namespace

PeopleHeatWorkbook::PeopleHeatWorkbook() {
  addSheet("Sheet1");
  auto text = [this](int r, int c, std::string t) { put(1, r, c, CellValue::ofText(std::move(t))); };
  auto number = [this](int r, int c, double x) { put(1, r, c, CellValue::of(x)); };
  text(1, 1, "人体散热散湿量");
  text(1, kP, "人体散湿量");
  text(24, kP, "人体散热量");
  for (int t = 16; t <= 28; ++t) {
    number(3, kR + t - 16, t);
    number(26, kR + t - 16, t);
  }
  int moisture = 4, heat = 27;
  for (const auto& row : dataRows("people_heat.tsv")) {
    if (row.size() < 15) continue;
    const bool isHeat = row[0] == "heat";
    int& r = isHeat ? heat : moisture;
    text(r, kP, row[1]);
    text(r, kQ, isHeat ? "全热" : "散湿");
    for (int i = 0; i < 13; ++i) put(1, r, kR + i, CellValue::fromInput(row[static_cast<std::size_t>(2 + i)]));
    r += 4;
  }
  text(24, 3, "热量单位为：W/人  散湿单位为：g/h人");
  number(29, 3, 1);
  text(29, 6, "极轻活动(办公室旅馆)");
  number(29, 9, 23);
  storeState();
}

void PeopleHeatWorkbook::recalculate() {
  auto cell = [this](int r, int c) -> const CellValue& { return raw(1, r, c); };
  const CellValue activity = raw(1, 29, 6), temperature = raw(1, 29, 9);
  const CellValue d = lookUp(activity, temperature, 3, 4, cell);
  const CellValue k = lookUp(activity, temperature, 26, 27, cell);
  const Num persons = fromCell(raw(1, 29, 3));
  put(1, 29, 4, d);
  put(1, 29, 11, k);
  put(1, 29, 1, toCell(fromCell(d) * persons));
  put(1, 29, 13, toCell(fromCell(k) * persons));
}

}  // namespace workbooks
