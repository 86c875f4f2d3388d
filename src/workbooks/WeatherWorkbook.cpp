#include "workbooks/WeatherWorkbook.h"

#include <array>
#include <vector>

#include "forms/text.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {

namespace {

struct Heading {
  const char* col;
  std::vector<const char*> levels;
};

const Heading kHeadings[] = {
    {"A", {"省份"}},
    {"B", {"城市名称"}},
    {"C", {"台站位置", "北纬"}},
    {"D", {"", "东经"}},
    {"E", {"大气压力（hPa）", "冬季"}},
    {"F", {"", "夏季"}},
    {"G", {"室外计算干球温度(℃)", "冬季", "采暖"}},
    {"H", {"", "", "空气调节"}},
    {"I", {"", "", "最低日平均"}},
    {"J", {"", "", "通风"}},
    {"K", {"", "夏季", "通风"}},
    {"L", {"", "", "空气调节"}},
    {"M", {"", "", "空气调节日平均"}},
    {"N", {"", "", "计算日较差"}},
    {"O", {"夏季空气调节室外计算湿球温度(℃)"}},
    {"P", {"最热月平均温度(℃)"}},
    {"Q", {"室外计算相对湿度(%)", "冬季最冷月月平均"}},
    {"R", {"", "夏季最热月月平均"}},
    {"S", {"", "夏季最热月14时平均"}},
    {"T", {"室外平均风速(m/s)", "冬季最多风向平均"}},
    {"U", {"", "冬季"}},
    {"V", {"", "夏季"}},
    {"W", {"冬季日照率(%)"}},
    {"X", {"设计计算用采暖期天数及其平均温度", "日平均温度≤+5℃的天数"}},
    {"Y", {"", "日平均温度≤+8℃的天数"}},
    {"Z", {"", "日平均温度≤+5℃期间内的平均温度"}},
    {"AA", {"", "日平均温度≤+8℃期间内的平均温度"}},
    {"AB", {"极端最低气温"}},
    {"AC", {"极端最高气温"}},
    {"AD", {"N"}}, {"AE", {"NE"}}, {"AF", {"E"}}, {"AG", {"SE"}},
    {"AH", {"S"}}, {"AI", {"SW"}}, {"AJ", {"W"}}, {"AK", {"NW"}},
};

constexpr int kValueColumns = WeatherWorkbook::kLastValueColumn - WeatherWorkbook::kFirstValueColumn + 1;

struct StationRow {
  std::string province, name;
  std::array<std::string, kValueColumns> values, sources;
};

// The station table with its source tags, read once from the data files.
const std::vector<StationRow>& stations() {
  static const std::vector<StationRow> table = [] {
    std::vector<StationRow> t;
    auto values = dataRows("weather_stations.tsv");
    auto tags = dataRows("weather_sources.tsv");
    for (std::size_t i = 1; i < values.size() && i < tags.size(); ++i) {
      const auto& v = values[i];
      const auto& s = tags[i];
      StationRow row;
      row.province = v.size() > 1 ? v[1] : std::string();
      row.name = v.size() > 2 ? v[2] : std::string();
      for (int k = 0; k < kValueColumns; ++k) {
        std::size_t f = static_cast<std::size_t>(k) + 3;
        if (f < v.size()) row.values[static_cast<std::size_t>(k)] = v[f];
        if (f < s.size()) row.sources[static_cast<std::size_t>(k)] = s[f];
      }
      t.push_back(std::move(row));
    }
    return t;
  }();
  return table;
}

const StationRow* stationAt(int row) {
  const auto& t = stations();
  int i = row - WeatherWorkbook::kFirstStationRow;
  if (i < 0 || i >= static_cast<int>(t.size())) return nullptr;
  return &t[static_cast<std::size_t>(i)];
}

int columnNumber(const char* s) {
  int n = 0;
  for (; *s; ++s) n = n * 26 + (*s - 'A' + 1);
  return n;
}

}  // namespace

WeatherWorkbook::WeatherWorkbook() {
  addSheet("Sheet1");
  addSheet("各地气象参数");
  addSheet("Sheet2");
  for (int sheet : {kDisplaySheet, kStationSheet})
    for (const auto& h : kHeadings)
      for (std::size_t level = 0; level < h.levels.size(); ++level)
        if (*h.levels[level]) put(sheet, static_cast<int>(level) + 1, columnNumber(h.col), CellValue::ofText(h.levels[level]));
  int row = kFirstStationRow;
  for (const auto& s : stations()) {
    put(kStationSheet, row, 1, CellValue::ofText(s.province));
    put(kStationSheet, row, 2, CellValue::ofText(s.name));
    for (int k = 0; k < kValueColumns; ++k) {
      const std::string& v = s.values[static_cast<std::size_t>(k)];
      if (!v.empty()) put(kStationSheet, row, kFirstValueColumn + k, CellValue::fromInput(v));
    }
    ++row;
  }
  put(kStationSheet, 3, columnNumber("AL"), CellValue::of(30));
  put(kStationSheet, 3, columnNumber("AM"), CellValue::of(31));
  for (int col = 1; col <= kLastValueColumn; ++col) put(kStationSheet, 207, col, CellValue::of(col));
  put(kStationSheet, 209, 3, CellValue::of(3));
  put(kStationSheet, kInterfaceRow, 2, CellValue::ofText("延庆"));
  put(kDisplaySheet, 4, 2, CellValue::ofText("广州"));
  put(kDisplaySheet, 5, 3, CellValue::of(3));
  put(kSourceSheet, 1, 1, CellValue::ofText("我国主要城市和地区的室外气象参数"));
  storeState();
}

int WeatherWorkbook::stationRow(std::string_view name) {
  const auto& t = stations();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].name == name) return kFirstStationRow + static_cast<int>(i);
  return 0;
}

// The station named in (nameRow, nameCol): its values into valueRow and,
// when given, mirrored into mirrorRow; "#N/A" throughout for an unknown name.
void WeatherWorkbook::lookUp(int sheet, int nameRow, int nameCol, int valueRow, int mirrorRow) {
  const CellValue& name = raw(sheet, nameRow, nameCol);
  if (mirrorRow) put(sheet, valueRow, nameCol, name.isEmpty() ? CellValue::of(0) : name);
  int row = name.isText() ? stationRow(name.text) : 0;
  for (int col = kFirstValueColumn; col <= kLastValueColumn; ++col) {
    CellValue v = row ? raw(kStationSheet, row, col) : CellValue::error("#N/A");
    if (v.isEmpty()) v = CellValue::of(0);
    put(sheet, valueRow, col, v);
    if (mirrorRow) put(sheet, mirrorRow, col, v);
  }
}

void WeatherWorkbook::recalculate() {
  lookUp(kStationSheet, kInterfaceRow, 2, kLookupRow, kInterfaceRow);
  lookUp(kDisplaySheet, 4, 2, 4, 0);
}

std::string WeatherWorkbook::source(int row, int col) const {
  if (col < kFirstValueColumn || col > kLastValueColumn) return {};
  if (row == kLookupRow || row == kInterfaceRow) {
    const CellValue& name = raw(kStationSheet, kInterfaceRow, 2);
    row = name.isText() ? stationRow(name.text) : 0;
  }
  const StationRow* s = stationAt(row);
  return s ? s->sources[static_cast<std::size_t>(col - kFirstValueColumn)] : std::string();
}

bool WeatherWorkbook::missing(int row, int col) const {
  if (col < kFirstValueColumn || col > kLastValueColumn) return false;
  if (row == kLookupRow || row == kInterfaceRow) {
    const CellValue& name = raw(kStationSheet, kInterfaceRow, 2);
    row = name.isText() ? stationRow(name.text) : 0;
  }
  const StationRow* s = stationAt(row);
  if (!s) return false;
  return s->values[static_cast<std::size_t>(col - kFirstValueColumn)].empty() &&
         s->sources[static_cast<std::size_t>(col - kFirstValueColumn)].empty();
}

}  // namespace workbooks
