/*
 * Computes the hourly cooling load, the heat load, the moisture gain and the crack air flow of a
 * room from workbook cells, and writes the results back as cells. The constructor fills in labels
 * and sample inputs; each recalculation then compares the input cells of every envelope slot and
 * window with kept copies and computes again only the columns that differ. The column methods
 * leave their results both in the cells and in the cache, and the envelope and window totals are
 * summed from the cache alone. The look-up data are constant arrays here plus three data tables
 * read once on first use. A missing entry in those data tables travels on as a not-available
 * value, not as an exception.
 */
#include "workbooks/LoadWorkbook.h"

#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/text.h"
#include "workbooks/SheetValue.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {

using namespace sheetmath;

namespace {

// Being consteval, it accepts only letters known at compile time; a column that depends on a loop
// counter is written as col("AA") + n - 1.
consteval int col(const char* letters) { return columnOf(letters); }

// Slots 1 to 20 are outer surfaces and 21 to 30 inner ones; windows 1 to 10 are outer and 11 to 15
// inner. The position alone decides which formula runs, not the kind text in row 3.
constexpr int kSlots = 30, kOuterSlots = 20, kWindows = 15, kOuterWindows = 10;
constexpr int kAG = col("AG");

Num na() { return Num::error(kNA); }

// a / b; a division by zero is not available.
Num quotient(const Num& a, const Num& b) {
  // An operand that already carries an error is returned as it is, the dividend's first, so the
  // cell shows the original error and not a new one.
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  if (b.v == 0) return na();
  return a.v / b.v;
}

// (x)^0.5 of the crack air speed; a negative pressure gives no speed.
Num rootOf(const Num& a) {
  if (!a.ok()) return a;
  // Without this test std::sqrt would return NaN, which would still count as a number in the sums
  // that follow.
  if (a.v < 0) return na();
  return std::sqrt(a.v);
}

// A key cell as the text a look-up compares: numbers as they show.
std::optional<std::string> keyOf(const CellValue& v) {
  // An error cell has no text to compare, so it yields no key and matches nothing in the look-ups.
  if (v.isError()) return std::nullopt;
  return v.toText();
}

int indexOf(const char* const (&keys)[9], const std::optional<std::string>& k) {
  if (!k) return -1;
  for (int i = 0; i < 9; ++i)
    if (*k == keys[i]) return i;
  return -1;
}

// A whole number 1..n held by a number cell (or numeric text), else 0.
int wholeKey(const CellValue& v, int n) {
  Num x = fromCell(v);
  if (!x.ok() || v.isEmpty()) return 0;
  // With n = 6, the values 2.5, 0 and 7 all give 0, which callers read as "no valid key". The test
  // must precede the cast, which would turn 2.5 into 2.
  if (x.v != std::floor(x.v) || x.v < 1 || x.v > n) return 0;
  return static_cast<int>(x.v);
}

// The look-up tables flattened into fixed arrays. An empty optional marks an entry that the data
// did not supply, which must stay distinct from a real 0. location[0] serves construction types
// below 5 and location[1] the others.
struct Tables {
  std::array<std::optional<double>, 24 * 6 * 9> t1{};
  std::map<std::string, std::array<std::optional<double>, 9>, std::less<>> location[2];
  std::array<std::optional<double>, 36 * 24> clf{};
};

// Text that is not numeric becomes an empty optional, so a blank table cell ends as not available
// and not as a zero correction.
std::optional<double> cellNumber(const std::string& s) {
  if (!forms::isNumeric(s)) return std::nullopt;
  return forms::val(s);
}

const Tables& tables() {
  // The function-local static is filled on the first call and is constant afterwards, so later
  // calls pay no file reading and the returned reference stays valid until the program ends.
  static const Tables t = [] {
    Tables r;
    for (const auto& row : dataRows("cooling_load_temperature.tsv")) {
      // Skips header lines and short rows; the range test below then keeps the computed index
      // inside the array.
      if (row.size() < 4 || !forms::isNumeric(row[0])) continue;
      int h = static_cast<int>(forms::val(row[0])), type = static_cast<int>(forms::val(row[1]));
      int o = indexOf(loadsheet::kEnvelopeOrientations, row[2]);
      if (h < 0 || h > 23 || type < 1 || type > 6 || o < 0) continue;
      // Hour first, then type, then orientation: hour 2, type 3, orientation index 4 gives (2 * 6
      // + 2) * 9 + 4 = 130. coolingLoadTemperature and envelopeSlot repeat this formula, so all
      // three must change together.
      r.t1[static_cast<std::size_t>((h * 6 + type - 1) * 9 + o)] = cellNumber(row[3]);
    }
    for (const auto& row : dataRows("cooling_location_correction.tsv")) {
      if (row.size() < 12) continue;
      // The first column selects the variant, with the text "4" meaning index 0 and anything else
      // index 1. A second row for the same province overwrites the first.
      auto& entry = r.location[row[0] == "4" ? 0 : 1][row[1]];
      // The nine orientations sit in columns 3 to 11, which is why a row needs at least twelve
      // fields.
      for (int i = 0; i < 9; ++i) entry[static_cast<std::size_t>(i)] = cellNumber(row[static_cast<std::size_t>(3 + i)]);
    }
    for (const auto& row : dataRows("cooling_glass_factor.tsv")) {
      if (row.size() < 5 || !forms::isNumeric(row[0])) continue;
      int n = static_cast<int>(forms::val(row[0])), h = static_cast<int>(forms::val(row[3]));
      if (n < 1 || n > 36 || h < 0 || h > 23) continue;
      // Rows count from 1 and hours from 0: row 13 at hour 5 lies at 12 * 24 + 5 = 293.
      r.clf[static_cast<std::size_t>((n - 1) * 24 + h)] = cellNumber(row[4]);
    }
    return r;
  }();
  return t;
}

Num fromOptional(const std::optional<double>& v) { return v ? Num(*v) : na(); }

// ---- envelope tables ----

Num colourFactor(const std::optional<std::string>& kind, const std::optional<std::string>& colour) {
  // The result depends on both keys: the middle colour gives 0.97 for a wall but 0.94 for a roof.
  // An unknown colour, or a kind other than those two, is not available.
  static const char* const colours[3] = {"深色", "中色", "浅色"};
  static const double wall[3] = {1, 0.97, 0.94}, roof[3] = {1, 0.94, 0.88};
  if (!kind || !colour) return na();
  for (int i = 0; i < 3; ++i)
    if (*colour == colours[i]) {
      if (*kind == "外墙") return wall[i];
      if (*kind == "屋面") return roof[i];
    }
  return na();
}

// Seven bounds separate eight classes, so each coefficient array below needs exactly one entry
// more than this one.
constexpr double kWindBounds[7] = {1.1, 1.6, 2.1, 2.6, 3.1, 3.6, 4.1};
constexpr double kSurfaceCoefficient[8] = {14, 16.3, 18.6, 20.9, 23.3, 25.6, 27.9, 30.2};
constexpr double kSurfaceCorrection[8] = {1.06, 1.03, 1.00, 0.98, 0.97, 0.95, 0.94, 0.93};

// Both an unknown province and an orientation of -1 from indexOf end as not available, so the
// array is never read with a negative index.
Num locationOf(int variant, const std::optional<std::string>& province, int orientation) {
  if (!province || orientation < 0) return na();
  const auto& map = tables().location[variant];
  auto it = map.find(*province);
  if (it == map.end()) return na();
  return fromOptional(it->second[static_cast<std::size_t>(orientation)]);
}

// ---- window tables ----

const char* const kThicknesses[10] = {"3", "5", "6", "3+3", "4+4", "5+5", "6+6", "8+8", "10+6", "10+10"};
// 0 stands for an empty cell (it yields 0).
constexpr double kGlassShading[8][10] = {
    {1, 0.93, 0.89, 0.86, 0, 0.78, 0.74, 0, 0, 0}, {0.96, 0.88, 0.83, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0.84, 0, 0, 0},             {0, 0, 0, 0, 0.66, 0, 0.55, 0, 0.4, 0},
    {0, 0, 0, 0, 0.63, 0, 0.55, 0, 0.4, 0},        {0, 0, 0, 0, 0.63, 0, 0.55, 0, 0.4, 0},
    {0, 0, 0, 0, 0.58, 0.57, 0.55, 0.52, 0, 0.49}, {0, 0, 0, 0, 0.41, 0.38, 0.35, 0.29, 0, 0.26}};

const char* const kShadings[5] = {"无", "布窗帘", "百叶窗", "窗上涂白", "毛玻璃"};
const char* const kShadingColours[9] = {"无", "白色", "次白色", "浅蓝色", "浅黄色", "浅灰色", "深黄色", "紫红色", "深绿色"};
constexpr double kInnerShading[5][9] = {{1, 0, 0, 0, 0, 0, 0, 0, 0},
                                        {0, 0.5, 0, 0.6, 0, 0, 0.65, 0.65, 0.65},
                                        {0, 0.6, 0, 0, 0.68, 0.75, 0, 0, 0},
                                        {0, 0.6, 0, 0, 0, 0, 0, 0, 0},
                                        {0, 0, 0.4, 0, 0, 0, 0, 0, 0}};

// Bands 20, 25, 30, 35, 40, 45, "西藏" by window orientation number order.
constexpr double kSolarGain[7][9] = {{130, 312, 541, 465, 130, 465, 541, 312, 876},
                                     {145, 331, 509, 421, 134, 421, 509, 331, 862},
                                     {173, 374, 538, 415, 115, 415, 538, 374, 853},
                                     {251, 436, 575, 429, 122, 429, 575, 436, 844},
                                     {302, 477, 599, 442, 114, 442, 599, 477, 822},
                                     {368, 508, 598, 433, 109, 433, 598, 508, 812},
                                     {174, 462, 727, 592, 133, 592, 727, 462, 991}};

struct ProvinceTd {
  const char* province;
  double td;
};
// The names are compared as whole texts, so 内蒙古 matches but a longer form of the name does not.
// windowColumn uses a correction of 0 for a province that is absent here.
constexpr ProvinceTd kWindowLocation[32] = {
    {"北京市", 0},  {"天津市", 0},  {"河北省", 1},  {"山西省", -2}, {"内蒙古", -1}, {"辽宁省", -1}, {"吉林省", -3},
    {"黑龙江", -3}, {"上海市", 1},  {"江苏省", 3},  {"浙江省", 3},  {"安徽省", 3},  {"福建省", 2},  {"江西省", 3},
    {"山东省", 3},  {"河南省", 2},  {"湖北省", 3},  {"湖南省", 3},  {"广东省", 1},  {"广西省", 1},  {"四川省", -1},
    {"贵州省", -3}, {"云南省", -6}, {"西藏", -11},  {"陕西省", 2},  {"甘肃省", -8}, {"青海省", -8}, {"宁夏", -3},
    {"新疆", 1},    {"台湾省", 1},  {"重庆市", 3},  {"海南省", 1}};

// The outer windows' cooling-load temperature t1, hours 0..23.
constexpr double kWindowT1[24] = {27.2, 26.7, 26.2, 25.8, 25.5, 25.3, 25.4, 26.0, 26.9, 27.9, 29.0, 29.9,
                                  30.8, 31.5, 31.9, 32.2, 32.2, 32.0, 31.6, 30.8, 29.9, 29.1, 28.4, 27.8};

// Frame factors Ka and Xg by structure text.
void frameFactors(const std::optional<std::string>& s, double& ka, double& xg) {
  // These values stay in force for a missing key and for any structure text not matched below, so
  // the caller always gets usable factors.
  ka = 1.2;
  xg = 0.75;
  if (!s) return;
  if (*s == "单层无框" || *s == "双层无框") ka = 1, xg = 1;
  else if (*s == "单层木框") ka = 0.9, xg = 0.7;
  else if (*s == "单层钢框") ka = 1, xg = 0.85;
  else if (*s == "双层木框") ka = 0.95, xg = 0.6;
}

// A missing or unknown structure counts as not single, so windowColumn then uses the coefficients
// of double glazing.
bool isSingle(const std::optional<std::string>& s) {
  return s && (*s == "单层无框" || *s == "单层木框" || *s == "单层钢框");
}

// Earliest extremes of 24 hourly values; any value not available makes all
// four not available.
struct Extremes {
  Num minValue, minHour, maxValue, maxHour;
};
Extremes extremesOf(const std::array<Num, 24>& q) {
  // The first value that is not available fills all four fields, so the error itself reaches the
  // cells and no hour is reported from incomplete data.
  for (const Num& v : q)
    if (!v.ok()) return {v, v, v, v};
  int lo = 0, hi = 0;
  for (int h = 1; h < 24; ++h) {
    // Strict comparisons keep the earlier hour on a tie: kWindowT1 holds 32.2 at both 15 and 16,
    // and hour 15 is reported.
    if (q[static_cast<std::size_t>(h)].v < q[static_cast<std::size_t>(lo)].v) lo = h;
    if (q[static_cast<std::size_t>(h)].v > q[static_cast<std::size_t>(hi)].v) hi = h;
  }
  return {q[static_cast<std::size_t>(lo)], static_cast<double>(lo), q[static_cast<std::size_t>(hi)],
          static_cast<double>(hi)};
}

// Air speed through cracks at an over-pressure, m/s.
Num crackSpeed(const Num& pressure) { return rootOf(pressure * 9.8 / 1000 / 0.5 / 0.01225); }

// Each pair is a row number as text and its label; the constructor turns the number into a row
// with std::stoi, so the first field must start with digits.
const char* const kEnvelopeLabels[][2] = {
    {"2", "序号"},       {"3", "围护种类"},     {"4", "围护类型"},         {"5", "朝向"},
    {"6", "风速"},       {"7", "围护面积"},     {"8", "传热系数"},         {"9", "省会"},
    {"10", "围护颜色"},  {"11", "室温"},        {"12", "颜色K值"},         {"13", "外表面放热修正值"},
    {"14", "计算温度地点修正值"},               {"15", "最小值时的时间点"}, {"16", "最小值"},
    {"17", "最大值时的时间点"},                 {"18", "最大值"},          {"19", "时间"},
    {"44", "冬季温度"},  {"45", "蒸汽渗透阻"},  {"46", "蒸汽渗透系数"},    {"47", "室内汽压"},
    {"48", "夏季汽压"},  {"49", "冬季汽压"},    {"50", "热负荷"},          {"51", "夏季湿负荷"},
    {"52", "冬季湿负荷"}, {"53", "长m"},        {"54", "宽m"},             {"55", "房间正压pa"},
    {"56", "风速m/s"},   {"57", "缝隙宽度m"},   {"58", "缝隙长度m"},       {"59", "风量m3/h"}};

const char* const kWindowLabels[][2] = {
    {"2", "序号"},           {"3", "窗类型"},          {"4", "数量"},
    {"5", "窗面积m²"},       {"6", "室内空气温度℃"},   {"7", "朝向"},
    {"8", "省会"},           {"9", "纬度"},            {"10", "窗结构"},
    {"11", "玻璃类型"},      {"12", "玻璃厚度"},       {"13", "内遮"},
    {"14", "内遮颜色"},      {"15", "传热系数K"},      {"16", "传热系数修正值Ka"},
    {"17", "遮阳传热修正值Kp"}, {"18", "玻璃窗的有效面积"}, {"19", "遮挡系数Cm"},
    {"20", "遮阳系数Cn"},    {"21", "计算地点修正系数td"}, {"22", "不同纬度修日射值KF"},
    {"23", "总负荷最大值W"}, {"24", "传热最大值时间"},  {"25", "传热值W"},
    {"26", "日射值W"},       {"27", "夏季室外温度"},    {"28", "冬季室外温度"},
    {"29", "夏季室外风速"},  {"30", "冬季室外风速"},    {"31", "房间含湿量"},
    {"32", "夏季室外含湿量"}, {"33", "冬季室外含湿量"}, {"34", "房间压力"},
    {"35", "热负荷"},        {"36", "夏季湿负荷"},      {"37", "冬季湿负荷"},
    {"38", "传热逐时计算"},  {"62", "玻璃窗冷负荷计算温度"}, {"86", "长m"},
    {"87", "宽m"},           {"88", "风速m/s"},         {"89", "缝隙宽度m"},
    {"90", "缝隙长度m"},     {"91", "泄漏风量m3/h"},    {"92", "窗形式"}};

}  // namespace

// ---------------------------------------------------------------- tables

std::optional<double> coolingLoadTemperature(int hour, int type, std::string_view orientation) {
  int o = indexOf(loadsheet::kEnvelopeOrientations, std::string(orientation));
  // The whole index is checked before the table is touched. The result can still be empty for
  // valid arguments, when the data held no number there.
  if (hour < 0 || hour > 23 || type < 1 || type > 6 || o < 0) return std::nullopt;
  return tables().t1[static_cast<std::size_t>((hour * 6 + type - 1) * 9 + o)];
}

std::optional<double> envelopeLocationCorrection(int type, std::string_view province, std::string_view orientation) {
  // Types below 5 use the first correction table and all others the second, the same choice
  // envelopeSlot makes. The type is not checked against the range 1 to 6 here.
  Num v = locationOf(type < 5 ? 0 : 1, std::string(province),
                     indexOf(loadsheet::kEnvelopeOrientations, std::string(orientation)));
  return v.ok() ? std::optional<double>(v.v) : std::nullopt;
}

double outerSurfaceCorrection(double wind) { return classOf(Num(wind), kWindBounds, kSurfaceCorrection).v; }

// The row combines zone, shading and orientation, counted from 1; windowColumn builds it as 9 *
// (type - 1) + orientation + 1.
std::optional<double> glassCoolingLoadFactor(int row, int hour) {
  if (row < 1 || row > 36 || hour < 0 || hour > 23) return std::nullopt;
  return tables().clf[static_cast<std::size_t>((row - 1) * 24 + hour)];
}

// The code is the position in the list plus 1, which leaves 0 free to mean an unknown name.
int glassTypeCode(std::string_view name) {
  for (int i = 0; i < 8; ++i)
    if (name == loadsheet::kGlassTypes[i]) return i + 1;
  return 0;
}

// ---------------------------------------------------------------- results kept

// Each slot and window column is computed from its own input rows alone, so
// a recalculation computes again only the columns whose inputs changed since
// the last one and adds the kept results of all columns into the totals.
struct LoadWorkbook::Cache {
  struct Column {
    // False until the column has been computed once, which forces the first computation even if
    // the inputs equal their defaults.
    bool valid = false;
    // The input cells in the order of the row lists below, as they were at the last computation;
    // the positions mean nothing without those lists.
    std::vector<CellValue> inputs;
    std::array<Num, 24> conduction{}, solar{};  // envelope: conduction only
    // What totals adds up for this column. The airflow is in m3/h, and the count is filled for
    // windows only.
    Num area = 0, heat = 0, summer = 0, winter = 0, airflow = 0, count = 0;
  };
  Column slots[kSlots];
  Column windows[kWindows];
};

namespace {

// These must be all the input rows that envelopeSlot reads. If the method starts to read another
// row that is not added here, an edit to that row leaves a stale result. Row 7 is absent because
// the method writes it itself.
constexpr int kSlotInputs[] = {3, 4, 5, 6, 8, 9, 10, 11, 44, 45, 47, 48, 49, 53, 54, 55, 57};
// The same rule holds for windowColumn; recalculate appends the hourly rows 62 to 85 for outer
// windows, whose temperatures are inputs too.
constexpr int kWindowInputRows[] = {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 27, 28, 29, 30, 31, 32, 33, 34, 86, 87, 92};

// Whether the column's inputs differ from the kept ones (and keeps the new).
template <class Read>
bool changed(std::vector<CellValue>& kept, bool valid, std::size_t count, Read read) {
  // A column never computed, or one with a different number of inputs, counts as changed even when
  // all its values compare equal.
  bool differs = !valid || kept.size() != count;
  if (kept.size() != count) kept.assign(count, CellValue{});
  for (std::size_t i = 0; i < count; ++i) {
    const CellValue& v = read(i);
    // There is no early exit: the first difference sets the flag, and from then on each remaining
    // value is copied, so the kept list is complete when the loop ends.
    if (!differs && kept[i] == v) continue;
    differs = true;
    kept[i] = v;
  }
  return differs;
}

}  // namespace

// ---------------------------------------------------------------- stored state

LoadWorkbook::LoadWorkbook() {
  addSheet("冷负荷计算值");
  addSheet("冷负荷计算");
  addSheet("玻璃窗冷负荷计算合计");
  addSheet("玻璃窗冷负荷计算");
  addSheet("除湿机负荷计算");
  using loadsheet::Envelope;
  using loadsheet::WindowDoor;
  auto text = [this](int s, int r, int c, const char* t) { put(s, r, c, CellValue::ofText(t)); };
  auto number = [this](int s, int r, int c, double x) { put(s, r, c, CellValue::of(x)); };

  // Sheet 1: the thirty slots with example inputs and no size.
  text(Envelope, 1, 1, "外墙、屋面冷负荷逐时计算值");
  for (const auto& l : kEnvelopeLabels) text(Envelope, std::stoi(l[0]), 1, l[1]);
  for (int h = 0; h < 24; ++h) number(Envelope, 20 + h, 1, h);
  text(Envelope, 2, kAG, "合计");
  text(Envelope, 19, kAG, "冷负荷");
  // Slot n occupies column n + 2, so the thirty slots fill columns 3 to 32; envelopeSlot relies on
  // the same offset.
  for (int n = 1; n <= kSlots; ++n) {
    const int c = n + 2;
    const bool outer = n <= kOuterSlots;
    number(Envelope, 2, c, n);
    text(Envelope, 19, c, "冷负荷");
    text(Envelope, 3, c, outer ? "外墙" : "内墙");
    if (outer) {
      number(Envelope, 4, c, 1);
      text(Envelope, 5, c, "正南");
      number(Envelope, 6, c, 1);
      text(Envelope, 9, c, "北京市");
      text(Envelope, 10, c, "深色");
    } else {
      // For an inner slot row 5 holds the temperature on the far side of the wall as a number,
      // where an outer slot holds an orientation text. envelopeSlot reads it in that sense.
      number(Envelope, 5, c, 25);
    }
    number(Envelope, 8, c, 1);
    number(Envelope, 11, c, 22);
    number(Envelope, 44, c, 0);
    number(Envelope, 45, c, 1000);
    number(Envelope, 47, c, n == 21 ? 6136 : 1000);
    number(Envelope, 48, c, 1000);
    number(Envelope, 49, c, 1000);
    // Length and width of 0 make the area 0, so an untouched slot adds nothing to the totals
    // whatever its other inputs are.
    number(Envelope, 53, c, 0);
    number(Envelope, 54, c, 0);
    number(Envelope, 55, c, n == 1 ? 8 : 5);
    number(Envelope, 57, c, 0.00002);
  }
  // Sheet 2: the colour factors and the working area's labels.
  text(loadsheet::Coefficients, 2, col("N"), "深色");
  text(loadsheet::Coefficients, 2, col("O"), "中色");
  text(loadsheet::Coefficients, 2, col("P"), "浅色");
  text(loadsheet::Coefficients, 3, col("M"), "外墙");
  text(loadsheet::Coefficients, 4, col("M"), "屋面");
  // These cells only display the factors. The calculation takes them from the constants in
  // colourFactor, so a change must be made in both places.
  for (int i = 0; i < 3; ++i) {
    const double wall[3] = {1, 0.97, 0.94}, roof[3] = {1, 0.94, 0.88};
    number(loadsheet::Coefficients, 3, col("N") + i, wall[i]);
    number(loadsheet::Coefficients, 4, col("N") + i, roof[i]);
  }
  text(loadsheet::Coefficients, 1, col("Y"), "序号");
  for (int n = 1; n <= kOuterSlots; ++n) number(loadsheet::Coefficients, 1, col("AA") + n - 1, n);

  // Sheet 3: fifteen empty windows with placeholder inputs.
  text(WindowDoor, 1, col("R"), "玻璃窗日射负荷计算");
  text(WindowDoor, 38, col("R"), "日射逐时计算");
  text(WindowDoor, 62, col("R"), "单个逐时计算合计");
  for (const auto& l : kWindowLabels) text(WindowDoor, std::stoi(l[0]), 1, l[1]);
  for (int h = 0; h < 24; ++h) {
    number(WindowDoor, 38 + h, 2, h);
    number(WindowDoor, 62 + h, 2, h);
    number(WindowDoor, 38 + h, col("S"), h);
    number(WindowDoor, 62 + h, col("S"), h);
  }
  for (int n = 1; n <= kWindows; ++n) {
    const int c = n + 2;
    const bool outer = n <= kOuterWindows;
    number(WindowDoor, 2, c, n);
    text(WindowDoor, 3, c, outer ? "外窗" : "内窗");
    // A quantity of 0 cancels every load of an unused window, since each of them is multiplied by
    // it.
    number(WindowDoor, 4, c, 0);
    number(WindowDoor, 6, c, 22);
    text(WindowDoor, 7, c, "正南");
    text(WindowDoor, 8, c, "北京市");
    number(WindowDoor, 9, c, 40);
    text(WindowDoor, 10, c, "单层无框");
    number(WindowDoor, 11, c, 1);
    number(WindowDoor, 12, c, 3);
    text(WindowDoor, 13, c, "无");
    text(WindowDoor, 14, c, "无");
    number(WindowDoor, 27, c, 25);
    for (int r = 28; r <= 34; ++r) number(WindowDoor, r, c, 0);
    // The hourly temperatures are ordinary input cells that can be edited per window. Inner
    // windows have none because they work with the single temperature in row 27.
    if (outer)
      for (int h = 0; h < 24; ++h) number(WindowDoor, 62 + h, c, kWindowT1[h]);
    number(WindowDoor, 86, c, 0);
    number(WindowDoor, 87, c, 0);
    text(WindowDoor, 92, c, "不可开");
  }
  text(WindowDoor, 93, 1, "时间");
  // The hourly room table puts the slots in columns 2 to 31 and the windows in columns 32 to 46,
  // hence the offsets 1 + n and 31 + n in the column methods.
  for (int k = 1; k <= kSlots; ++k) text(WindowDoor, 93, 1 + k, ("围护" + std::to_string(k)).c_str());
  for (int k = 1; k <= kWindows; ++k) text(WindowDoor, 93, 31 + k, ("窗" + std::to_string(k)).c_str());
  text(WindowDoor, 93, col("AU"), "围护合计");
  text(WindowDoor, 93, col("AV"), "玻璃传热合计");
  text(WindowDoor, 93, col("AW"), "玻璃日射合计");
  text(WindowDoor, 93, col("AX"), "总合计");
  for (int h = 0; h < 24; ++h) number(WindowDoor, 94 + h, 1, h);
  text(WindowDoor, 118, 1, "热负荷");
  text(WindowDoor, 119, 1, "夏季湿负荷");
  text(WindowDoor, 120, 1, "冬季湿负荷");
  // The order must match the values that totals writes beside them in rows 82 to 89 of column AX.
  const char* const maxLabels[8] = {"最大总值", "最大时间", "围护合计", "玻璃传热合计",
                                    "玻璃日射合计", "热负荷合计", "冬季湿负荷", "窗户总负荷"};
  for (int i = 0; i < 8; ++i) text(WindowDoor, 82 + i, col("AW"), maxLabels[i]);
  // The door block: five empty doors with sample inputs.
  const char* const doorLabels[] = {"门宽",     "门高",     "数量",     "门性质",   "开门次数", "房间压力",
                                    "房间含湿量", "房间焓值", "夏季含湿量", "夏季焓值", "夏季输入风速",
                                    "夏季判定风速", "冬季含湿量", "冬季焓值", "冬季输入风速", "冬季判定风速",
                                    "门形式",   "门结构",   "门缝宽度", "风速",     "门缝长度", "压力系数",
                                    "门形式系数", "门结构系数", "交换系数", "开门泄漏量", "泄漏风量",
                                    "交换风量", "夏季渗透风量", "冬季渗透风量", "冷负荷", "热负荷",
                                    "夏季湿负荷", "冬季湿负荷"};
  for (int i = 0; i < 34; ++i) text(WindowDoor, 130 + i, 1, doorLabels[i]);
  text(WindowDoor, 129, col("G"), "合计");
  for (int k = 1; k <= 5; ++k) {
    // Door k stands in column k + 1, so the five doors fill columns 2 to 6 and column G is left
    // for their totals.
    const int c = k + 1;
    number(WindowDoor, 129, c, k);
    for (int r : {130, 131, 132}) number(WindowDoor, r, c, 0);
    text(WindowDoor, 133, c, "外门");
    number(WindowDoor, 134, c, 5);
    number(WindowDoor, 135, c, 5);
    number(WindowDoor, 136, c, 8);
    number(WindowDoor, 137, c, 42);
    number(WindowDoor, 138, c, 18);
    number(WindowDoor, 139, c, 80);
    number(WindowDoor, 140, c, 3.2);
    number(WindowDoor, 142, c, 2);
    number(WindowDoor, 143, c, 10);
    number(WindowDoor, 144, c, 2.8);
    text(WindowDoor, 146, c, "普通门");
    text(WindowDoor, 147, c, "单开门");
  }
  storeState();
  // Dereferences cache_, which recalculate creates, so a recalculation must have run before this
  // point. The copy belongs to the state just stored.
  stored_ = std::make_unique<Cache>(*cache_);
}

LoadWorkbook::~LoadWorkbook() = default;

// The kept results return with the cells they belong to.
void LoadWorkbook::restored() {
  if (stored_) *cache_ = *stored_;
}

// Runs after the input cells are set. The two loops must finish before totals, which adds the
// cached results of all columns, whether fresh or kept.
void LoadWorkbook::recalculate() {
  if (!cache_) cache_ = std::make_unique<Cache>();
  for (int n = 1; n <= kSlots; ++n) {
    Cache::Column& k = cache_->slots[n - 1];
    const int c = n + 2;
    constexpr std::size_t count = std::size(kSlotInputs);
    if (changed(k.inputs, k.valid, count,
                [&](std::size_t i) -> const CellValue& { return raw(loadsheet::Envelope, kSlotInputs[i], c); })) {
      envelopeSlot(n);
      // Set only after the computation has returned, so a column whose first computation throws is
      // tried again the next time.
      k.valid = true;
    }
  }
  for (int n = 1; n <= kWindows; ++n) {
    Cache::Column& k = cache_->windows[n - 1];
    const int c = n + 2;
    constexpr std::size_t rows = std::size(kWindowInputRows);
    const std::size_t count = rows + (n <= kOuterWindows ? 24 : 0);
    if (changed(k.inputs, k.valid, count, [&](std::size_t i) -> const CellValue& {
          // The first indexes go through the row list; the 24 after it map to rows 62 to 85, one
          // for each hour.
          return raw(loadsheet::WindowDoor, i < rows ? kWindowInputRows[i] : 62 + static_cast<int>(i - rows), c);
        })) {
      windowColumn(n);
      k.valid = true;
    }
  }
  totals();
}

// ---------------------------------------------------------------- sheet 1

void LoadWorkbook::envelopeSlot(int n) {
  using loadsheet::Coefficients;
  using loadsheet::Envelope;
  auto at = [this](int r, int c) { return fromCell(raw(Envelope, r, c)); };
  auto out = [this](int s, int r, int c, const Num& v) { put(s, r, c, toCell(v)); };
  Cache::Column& k = cache_->slots[n - 1];
  const int c = n + 2;
  const Num length = at(53, c), width = at(54, c);
  const Num f = length * width;
  const Num coefficientK = at(8, c), tn = at(11, c);
  std::array<Num, 24>& q = k.conduction;
  if (n <= kOuterSlots) {
    const auto kind = keyOf(raw(Envelope, 3, c));
    const int o = indexOf(loadsheet::kEnvelopeOrientations, keyOf(raw(Envelope, 5, c)));
    // Becomes 0 for anything but a whole number from 1 to 6, while typeNum keeps the raw value or
    // its error for the messages in the cells.
    const int type = wholeKey(raw(Envelope, 4, c), 6);
    const Num typeNum = at(4, c);
    const Num kp = colourFactor(kind, keyOf(raw(Envelope, 10, c)));
    const Num wind = at(6, c);
    const Num aw = classOf(wind, kWindBounds, kSurfaceCoefficient);
    const Num ka = classOf(wind, kWindBounds, kSurfaceCorrection);
    const Num td = !typeNum.ok() ? typeNum : locationOf(typeNum.v < 5 ? 0 : 1, keyOf(raw(Envelope, 9, c)), o);
    out(Envelope, 12, c, kp);
    out(Envelope, 13, c, ka);
    out(Envelope, 14, c, td);
    const int w = col("AA") + n - 1;
    // Mirrors rows 3 to 10 into rows 2 to 9 of the coefficient sheet. Envelope row 7 still holds
    // the area of the previous calculation here, so the copy of it in row 6 has to be overwritten
    // with the new area afterwards.
    for (int r = 3; r <= 10; ++r) put(Coefficients, r - 1, w, raw(Envelope, r, c));
    out(Coefficients, 6, w, f);
    out(Coefficients, 10, w, kp);
    out(Coefficients, 11, w, aw);
    out(Coefficients, 12, w, ka);
    out(Coefficients, 13, w, td);
    for (int h = 0; h < 24; ++h) {
      // The table is read only with a valid type and orientation. Otherwise an error in the type
      // cell is passed on unchanged, and a bad number or orientation becomes not available.
      const Num t1 = type && o >= 0 ? fromOptional(tables().t1[static_cast<std::size_t>((h * 6 + type - 1) * 9 + o)])
                                    : (typeNum.ok() ? na() : typeNum);
      out(Coefficients, 19 + h, w, t1);
      // Corrections scale the outdoor side only, before the room temperature is taken off. With a
      // coefficient of 1, an area of 10, t1 + td = 35, ka = 1, kp = 0.94 and 22 in the room: 10 *
      // (32.9 - 22) = 109.
      q[static_cast<std::size_t>(h)] = coefficientK * f * ((t1 + td) * ka * kp - tn);
    }
    const Extremes e = extremesOf(q);
    out(Envelope, 15, c, e.minHour);
    out(Envelope, 16, c, e.minValue);
    out(Envelope, 17, c, e.maxHour);
    out(Envelope, 18, c, e.maxValue);
  } else {
    // An inner wall sees no daily cycle, so all 24 hours get the same value. It is negative when
    // the far side is cooler than the room.
    q.fill(coefficientK * f * (at(5, c) - tn));
  }
  for (int h = 0; h < 24; ++h) {
    out(Envelope, 20 + h, c, q[static_cast<std::size_t>(h)]);
    out(loadsheet::WindowDoor, 94 + h, 1 + n, q[static_cast<std::size_t>(h)]);
  }
  k.area = f;
  k.heat = f * coefficientK * (tn - at(44, c));
  // A resistance of 0 becomes not available through quotient; 1000 gives 0.001.
  const Num permeance = quotient(1, at(45, c));
  // The sign follows the flow, positive when moisture enters. An area of 10, a resistance of 1000
  // and 2000 outside against 1000 inside give 10 * 0.001 * 1000 = 10.
  k.summer = f * permeance * (at(48, c) - at(47, c));
  k.winter = f * permeance * (at(49, c) - at(47, c));
  const Num speed = crackSpeed(at(55, c));
  // The crack length is estimated from the size: a wall of 4 by 3 gives 12 * 0.8 + 4 + 3 = 16.6.
  const Num crackLength = length * width * 0.8 + length + width;
  // Crack area times speed is the flow per second; 3600 turns it into the flow per hour.
  k.airflow = crackLength * at(57, c) * speed * 3600;
  out(Envelope, 7, c, f);
  out(Envelope, 46, c, permeance);
  out(Envelope, 50, c, k.heat);
  out(Envelope, 51, c, k.summer);
  out(Envelope, 52, c, k.winter);
  out(Envelope, 56, c, speed);
  out(Envelope, 58, c, crackLength);
  out(Envelope, 59, c, k.airflow);
  out(loadsheet::WindowDoor, 118, 1 + n, k.heat);
  out(loadsheet::WindowDoor, 119, 1 + n, k.summer);
  out(loadsheet::WindowDoor, 120, 1 + n, k.winter);
}

// ---------------------------------------------------------------- sheets 3 and 4

void LoadWorkbook::windowColumn(int n) {
  using loadsheet::WindowCoefficients;
  using loadsheet::WindowDoor;
  auto at = [this](int r, int c) { return fromCell(raw(WindowDoor, r, c)); };
  auto out = [this](int s, int r, int c, const Num& v) { put(s, r, c, toCell(v)); };
  Cache::Column& k = cache_->windows[n - 1];
  const int c = n + 2, k4 = n + 10;
  const bool outer = n <= kOuterWindows;
  const Num number = at(4, c), length = at(86, c), width = at(87, c), tn = at(6, c);
  const Num f = length * width;
  // The coefficient sheet's input rows copy rows 3, 7..14 of the column.
  static constexpr int kCopied[9][2] = {{3, 3}, {4, 7}, {5, 8}, {6, 9}, {8, 10}, {10, 11}, {11, 12}, {12, 13}, {13, 14}};
  for (const auto& m : kCopied) put(WindowCoefficients, m[0], k4, raw(WindowDoor, m[1], c));
  const auto structure = keyOf(raw(WindowDoor, 10, c));
  const auto shading = keyOf(raw(WindowDoor, 13, c));
  const bool single = isSingle(structure);
  // Only the exact text 无 means unshaded. An empty, unknown or error cell counts as shaded, which
  // affects both kp and the row of the load factor.
  const bool shaded = !(shading && *shading == "无");
  const Num coefficientK = single ? 5.94 : 3.01;
  const Num kp = !shaded ? 1.0 : (single ? 0.75 : 0.85);
  // Both start values are replaced at once by frameFactors, which sets its two outputs on every
  // path.
  double ka = 1, xg = 1;
  frameFactors(structure, ka, xg);
  put(WindowCoefficients, 9, k4, CellValue::ofText(single ? "单" : "双"));
  out(WindowCoefficients, 14, k4, coefficientK);
  out(WindowCoefficients, 16, k4, kp);
  const auto province = keyOf(raw(WindowDoor, 8, c));
  const Num latitude = at(9, c);
  // Latitude band: index 0..5 for 20..45, 6 for "西藏".
  int band = -1;
  // This province has a band of its own that takes precedence over the latitude for the solar
  // gain; the zone chosen further down still uses the latitude cell.
  if (province && *province == "西藏") {
    band = 6;
    put(WindowCoefficients, 7, k4, CellValue::ofText("西藏"));
  } else if (latitude.ok()) {
    const double bounds[5] = {22.5, 27.5, 32.5, 37.5, 42.5};
    // The last band applies unless a bound stops the loop earlier. Latitude 30 is first below
    // 32.5, so the band is 2 and the cell shows 20 + 5 * 2 = 30; from 42.5 upward the band stays
    // 5.
    band = 5;
    for (int i = 0; i < 5; ++i)
      if (latitude.v < bounds[i]) {
        band = i;
        break;
      }
    out(WindowCoefficients, 7, k4, 20.0 + 5 * band);
  } else {
    out(WindowCoefficients, 7, k4, latitude);
  }
  out(WindowDoor, 5, c, f);
  out(WindowDoor, 15, c, coefficientK);
  out(WindowDoor, 16, c, ka);
  out(WindowDoor, 17, c, kp);
  std::array<Num, 24>& qc = k.conduction;
  std::array<Num, 24>& qs = k.solar;
  Num maximum;
  if (outer) {
    // All three start as not available, so a key that matches nothing makes the solar gain not
    // available and not silently zero. A table entry of 0, in contrast, does give a gain of 0.
    Num cm = na(), cn = na(), kf = na();
    const int code = wholeKey(raw(WindowDoor, 11, c), 8);
    const auto thickness = keyOf(raw(WindowDoor, 12, c));
    for (int i = 0; i < 10 && code; ++i)
      if (thickness && *thickness == kThicknesses[i]) cm = kGlassShading[code - 1][i];
    const auto colour = keyOf(raw(WindowDoor, 14, c));
    // Both the shading and its colour must match. 无 with 无 gives 1, while 无 with any listed colour
    // gives 0.
    for (int i = 0; i < 5; ++i)
      if (shading && *shading == kShadings[i])
        for (int j = 0; j < 9; ++j)
          if (colour && *colour == kShadingColours[j]) cn = kInnerShading[i][j];
    Num td = 0;
    for (const ProvinceTd& p : kWindowLocation)
      if (province && *province == p.province) td = p.td;
    const int o = indexOf(loadsheet::kWindowOrientations, keyOf(raw(WindowDoor, 7, c)));
    if (band >= 0 && o >= 0) kf = kSolarGain[band][o];
    // Zone and shading; at exactly 27°30' the shading decides within the south zone.
    Num type = latitude;
    // Types 1 and 2 are unshaded and shaded above 27.5, types 3 and 4 the same at or below it.
    // Latitude 40 without shading is type 1.
    if (latitude.ok()) type = latitude.v > 27.5 ? (shaded ? 2 : 1) : (shaded ? 4 : 3);
    // Nine orientations per type, counted from 1: type 2 with orientation index 3 gives 9 + 3 + 1
    // = 13, and the last combination, type 4 with index 8, gives 36.
    const Num r = !type.ok() ? type : o < 0 ? na() : Num(9 * (type.v - 1) + o + 1);
    out(WindowCoefficients, 18, k4, cm);
    out(WindowCoefficients, 19, k4, cn);
    out(WindowCoefficients, 20, k4, td);
    out(WindowCoefficients, 21, k4, kf);
    put(WindowCoefficients, 47, k4, CellValue::ofText(shaded ? "有" : "无"));
    out(WindowCoefficients, 48, k4, type);
    out(WindowCoefficients, 49, k4, r);
    out(WindowDoor, 18, c, xg);
    out(WindowDoor, 19, c, cm);
    out(WindowDoor, 20, c, cn);
    out(WindowDoor, 21, c, td);
    out(WindowDoor, 22, c, kf);
    const int s = col("T") + n - 1;
    // Reads back cells written just above, such as the area and the shading factors, so it must
    // come after them or it would copy the previous results into the solar block.
    for (int row = 3; row <= 22; ++row) put(WindowDoor, row, s, raw(WindowDoor, row, c));
    std::array<Num, 24> q{};
    for (int h = 0; h < 24; ++h) {
      const Num factor = r.ok() ? fromOptional(glassCoolingLoadFactor(static_cast<int>(r.v), h)) : r;
      out(WindowCoefficients, 23 + h, k4, factor);
      const auto hh = static_cast<std::size_t>(h);
      // For one unframed single window of area 2 in hour 15, with 32.2 outside, td = 0, 22 inside
      // and no shading: 5.94 * 2 * (32.2 - 22) = 121.2.
      qc[hh] = coefficientK * f * ((at(62 + h, c) + td) * ka * kp - tn) * number;
      qs[hh] = f * xg * cm * cn * kf * factor * number;
      q[hh] = qc[hh] + qs[hh];
      out(WindowDoor, 38 + h, c, qc[hh]);
      out(WindowDoor, 38 + h, s, qs[hh]);
      out(WindowDoor, 62 + h, s, q[hh]);
      out(WindowDoor, 94 + h, 31 + n, q[hh]);
    }
    const Extremes e = extremesOf(q);
    maximum = e.maxValue;
    const Num hour = e.maxHour;
    out(WindowDoor, 24, c, hour);
    // The peak hour also serves as an index, so it is used only if it is a number; otherwise the
    // error itself is written. The two parts shown are those of the peak hour of their sum, not
    // their own maxima.
    out(WindowDoor, 25, c, hour.ok() ? qc[static_cast<std::size_t>(hour.v)] : hour);
    out(WindowDoor, 26, c, hour.ok() ? qs[static_cast<std::size_t>(hour.v)] : hour);
    k.area = f;
  } else {
    const Num qi = f * coefficientK * ka * kp * (at(27, c) - tn) * number;
    qc.fill(qi);
    // Zeros let totals add all fifteen columns alike, without asking which of them are inner.
    qs.fill(0.0);
    for (int h = 0; h < 24; ++h) {
      out(WindowDoor, 38 + h, c, qi);
      out(WindowDoor, 94 + h, 31 + n, qi);
    }
    maximum = qi;
    // Inner windows are left out of the window area total.
    k.area = 0;
  }
  out(WindowDoor, 23, c, maximum);
  k.heat = f * coefficientK * ka * kp * (tn - at(28, c)) * number;
  const Num speed = crackSpeed(at(34, c));
  const auto form = keyOf(raw(WindowDoor, 92, c));
  // A form text that matches neither choice gives a gap of 0, and with it neither leakage nor
  // infiltration moisture.
  const double gap = form && *form == "可打开" ? 0.00035 : form && *form == "不可开" ? 0.00007 : 0;
  const Num crack = length * width * 0.8 + length + width;
  // Infiltration moisture of one season, g/h (air density 1.2 kg/m³ for
  // every kind of window).
  auto moisture = [&](const Num& wind, const Num& outside) {
    // Outdoor air enters only where the wind is faster than the outflow that the room's
    // over-pressure drives through the cracks. At a pressure of 5 that outflow is 2.83, so a wind
    // of 2 brings nothing and a wind of 3 counts with 0.17.
    return iff(gt(wind, speed), crack * gap * 3600 * (wind - speed) * (outside - at(31, c)) * number * 0.5 * 1.2, 0);
  };
  k.summer = moisture(at(29, c), at(32, c));
  k.winter = moisture(at(30, c), at(33, c));
  // The leakage counts every window of the column.
  k.airflow = speed * gap * crack * 3600 * number;
  k.count = number;
  out(WindowDoor, 35, c, k.heat);
  out(WindowDoor, 36, c, k.summer);
  out(WindowDoor, 37, c, k.winter);
  out(WindowDoor, 88, c, speed);
  out(WindowDoor, 89, c, gap);
  out(WindowDoor, 90, c, crack);
  out(WindowDoor, 91, c, k.airflow);
  out(WindowDoor, 118, 31 + n, k.heat);
  out(WindowDoor, 119, 31 + n, k.summer);
  out(WindowDoor, 120, 31 + n, k.winter);
}

// ---------------------------------------------------------------- totals

void LoadWorkbook::totals() {
  using loadsheet::Envelope;
  using loadsheet::WindowDoor;
  auto out = [this](int s, int r, int c, const Num& v) { put(s, r, c, toCell(v)); };
  // Envelope totals (column AG of sheet 1).
  std::array<Num, 24> envelope{}, conduction{}, solar{}, glass{}, room{};
  Num sums[2][3] = {{0, 0, 0}, {0, 0, 0}};  // envelope, windows: heat, summer, winter
  Num area = 0, air = 0;
  for (const Cache::Column& k : cache_->slots) {
    for (std::size_t h = 0; h < 24; ++h) envelope[h] = envelope[h] + k.conduction[h];
    area = area + k.area;
    air = air + k.airflow;
    sums[0][0] = sums[0][0] + k.heat;
    sums[0][1] = sums[0][1] + k.summer;
    sums[0][2] = sums[0][2] + k.winter;
  }
  out(Envelope, 7, kAG, area);
  for (int h = 0; h < 24; ++h) out(Envelope, 20 + h, kAG, envelope[static_cast<std::size_t>(h)]);
  // The extremes are taken from the summed hours. Adding the extremes of the slots would be wrong,
  // as walls facing different ways peak at different hours.
  const Extremes e = extremesOf(envelope);
  out(Envelope, 15, kAG, e.minHour);
  out(Envelope, 16, kAG, e.minValue);
  out(Envelope, 17, kAG, e.maxHour);
  out(Envelope, 18, kAG, e.maxValue);
  out(Envelope, 50, kAG, sums[0][0]);
  out(Envelope, 51, kAG, sums[0][1]);
  out(Envelope, 52, kAG, sums[0][2]);
  out(Envelope, 59, kAG, air);

  // Window totals.
  Num windowArea = 0, count = 0, leakage = 0;
  for (int n = 1; n <= kWindows; ++n) {
    const Cache::Column& k = cache_->windows[n - 1];
    for (std::size_t h = 0; h < 24; ++h) {
      conduction[h] = conduction[h] + k.conduction[h];
      solar[h] = solar[h] + k.solar[h];
    }
    windowArea = windowArea + k.area;
    count = count + k.count;
    leakage = leakage + k.airflow;
    sums[1][0] = sums[1][0] + k.heat;
    sums[1][1] = sums[1][1] + k.summer;
    sums[1][2] = sums[1][2] + k.winter;
  }
  const int ad = col("AD");
  for (int h = 0; h < 24; ++h) {
    const auto hh = static_cast<std::size_t>(h);
    glass[hh] = conduction[hh] + solar[hh];
    room[hh] = envelope[hh] + glass[hh];
    out(WindowDoor, 38 + h, ad, conduction[hh]);
    out(WindowDoor, 38 + h, ad + 1, solar[hh]);
    out(WindowDoor, 38 + h, ad + 2, glass[hh]);
    out(WindowDoor, 94 + h, col("AU"), envelope[hh]);
    out(WindowDoor, 94 + h, col("AV"), conduction[hh]);
    out(WindowDoor, 94 + h, col("AW"), solar[hh]);
    out(WindowDoor, 94 + h, col("AX"), room[hh]);
  }
  // This peak concerns the glass alone; its hour may differ from the room's peak hour found below.
  const Extremes w = extremesOf(glass);
  out(WindowDoor, 23, ad, w.maxValue);
  out(WindowDoor, 24, ad, w.maxHour);
  out(WindowDoor, 25, ad, w.maxHour.ok() ? conduction[static_cast<std::size_t>(w.maxHour.v)] : w.maxHour);
  out(WindowDoor, 26, ad, w.maxHour.ok() ? solar[static_cast<std::size_t>(w.maxHour.v)] : w.maxHour);
  out(WindowDoor, 27, ad, sums[1][0]);
  out(WindowDoor, 28, ad, sums[1][1]);
  out(WindowDoor, 29, ad, sums[1][2]);
  out(WindowDoor, 5, col("AG"), windowArea);
  out(WindowDoor, 6, col("AG"), count);
  out(WindowDoor, 91, col("R"), leakage);

  // Room totals and the maximum block.
  for (int i = 0; i < 3; ++i) {
    out(WindowDoor, 118 + i, col("AU"), sums[0][i]);
    out(WindowDoor, 118 + i, col("AV"), sums[1][i]);
    out(WindowDoor, 118 + i, col("AX"), sums[0][i] + sums[1][i]);
  }
  const Extremes r = extremesOf(room);
  const Num hour = r.maxHour;
  // Gives a part's value in the hour when the whole room peaks, so the parts add up to the
  // maximum. If the hour is not available, that error is passed on.
  auto atHour = [&](const std::array<Num, 24>& v) { return hour.ok() ? v[static_cast<std::size_t>(hour.v)] : hour; };
  const int ax = col("AX");
  out(WindowDoor, 82, ax, r.maxValue);
  out(WindowDoor, 83, ax, hour);
  out(WindowDoor, 84, ax, atHour(envelope));
  out(WindowDoor, 85, ax, atHour(conduction));
  out(WindowDoor, 86, ax, atHour(solar));
  out(WindowDoor, 87, ax, sums[0][0] + sums[1][0]);
  out(WindowDoor, 88, ax, sums[0][2] + sums[1][2]);
  // The windows' conduction and solar gain together at the room's peak hour, which can be below
  // their own maximum.
  out(WindowDoor, 89, ax, atHour(conduction) + atHour(solar));
  doors();
}

// ---------------------------------------------------------------- door block

void LoadWorkbook::doors() {
  using loadsheet::WindowDoor;
  auto at = [this](int r, int c) { return fromCell(raw(WindowDoor, r, c)); };
  auto out = [this](int r, int c, const Num& v) { put(WindowDoor, r, c, toCell(v)); };
  Num sums[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // rows 155..163
  for (int k = 1; k <= 5; ++k) {
    const int c = k + 1;
    const Num w = at(130, c), h = at(131, c), doors = at(132, c), n = at(134, c), p = at(135, c);
    const auto type = keyOf(raw(WindowDoor, 133, c));
    const auto form = keyOf(raw(WindowDoor, 146, c));
    const auto structure = keyOf(raw(WindowDoor, 147, c));
    // Compares a key with a text; a missing key, as from an error cell, is false for every text.
    auto is = [](const std::optional<std::string>& key, const char* text) { return key && *key == text; };
    const bool inner = is(type, "内门");
    const bool single = is(structure, "单开门"), twin = is(structure, "双开门"), revolving = is(structure, "旋转门");
    // Inner doors get a fixed wind of 0.5 in both seasons and ignore the input cells. The wind
    // actually used is written to rows 141 and 145.
    const Num summerWind = inner ? Num(0.5) : at(140, c);
    const Num winterWind = inner ? Num(0.5) : at(144, c);
    const Num gap = single || twin ? 0.0005 : revolving ? 0.003 : 0;
    const Num v = crackSpeed(p);
    // A single door of 1 by 2 has a gap length of 2 + 4 = 6. A double door counts the height a
    // third time for the joint between its leaves, so 2 by 2 gives 6 + 4 = 10.
    const Num length = single || revolving ? w * 2 + h * 2 : twin ? h * 3 + w * 2 : Num(0);
    // Falls from 1 at no over-pressure to 0 at 20 and stays 0 above; a pressure of 5 gives 0.75.
    const Num pressure = iff(lt(p, 20), Num(1) - p / 20, 0);
    const Num structureFactor = single ? 0.8 : twin ? 0.5 * 0.8 : revolving ? 0.2 : 0;
    const Num formFactor = is(form, "普通门")                          ? 1
                           : is(form, "有门斗") || is(form, "有气幕") ? 0.6
                           : is(form, "有门斗气幕")                    ? 0.2
                                                                       : 0;
    // With an unknown structure the form factor is used alone. Otherwise a single ordinary door at
    // a pressure of 5 has 0.8 * 1 * 0.75 = 0.6.
    const Num exchangeFactor = structureFactor.v != 0 ? structureFactor * formFactor * pressure : formFactor;
    const Num opening = revolving ? Num(0) : w * h * n * v * formFactor;
    // The leakage already contains the opening part, so the two result rows must not be added
    // together.
    const Num leakage = gap * length * v * doors * 3600 + opening;
    // A revolving door carries half its cylinder per opening: 2 wide and 2 high gives 3.14 * 1 * 1
    // * 2 / 2 = 3.14. The other doors exchange air only while the outflow speed is below 3.
    const Num exchange = revolving ? Num(3.14) * (w / 2) * (w / 2) * h / 2 * n * doors
                                   : iff(lt(v, 3), w * h * doors * n * (Num(3) - v) * 2 * exchangeFactor, 0);
    // Wind-driven infiltration through the gaps of every door of the group.
    auto infiltration = [&](const Num& wind) {
      // Only the wind speed in excess of the outflow counts. At the sample pressure of 5 the
      // outflow is 2.83, so the summer wind of 3.2 enters with 0.37 and the winter wind of 2.8 not
      // at all.
      return iff(gt(wind - v, 0), gap * length * (wind - v) * 3600 * 0.5 * 1.2 * doors, 0);
    };
    const Num summer = infiltration(summerWind), winter = infiltration(winterWind);
    const Num dr = at(136, c), hr = at(137, c), ds = at(138, c), hs = at(139, c), dw = at(142, c), hw = at(143, c);
    // Outdoor air adds a cooling load only if its enthalpy is above the room's, never a credit.
    // With the sample values each unit of air flow counts (80 - 42) * 1.2 / 3.6 = 12.67.
    const Num cooling = iff(gt(hs - hr, 0), (summer + exchange) * (hs - hr) * 1.2 / 3.6, 0);
    const Num heat = iff(gt(hr - hw, 0), (winter + exchange) * (hr - hw) * 1.2 / 3.6, 0);
    // Unlike the two loads above, moisture keeps its sign: sample winter air at 2 against 8 in the
    // room gives a negative value, that is, drying.
    const Num summerMoisture = (summer + exchange) * (ds - dr) * 1.2;
    const Num winterMoisture = (winter + exchange) * (dw - dr) * 1.2;
    out(141, c, summerWind);
    out(145, c, winterWind);
    // The position in this list fixes the row, starting at 148, and the entries from index 7 on
    // are the nine that are summed. Inserting or moving an entry shifts both the rows and the
    // totals.
    const Num results[] = {gap,      v,        length,   pressure,       structureFactor, formFactor,
                           exchangeFactor, opening, leakage, exchange, summer, winter,
                           cooling,  heat,     summerMoisture, winterMoisture};
    for (int i = 0; i < 16; ++i) out(148 + i, c, results[i]);
    for (int i = 0; i < 9; ++i) sums[i] = sums[i] + results[7 + i];
  }
  for (int i = 0; i < 9; ++i) out(155 + i, col("G"), sums[i]);
}

}  // namespace workbooks
