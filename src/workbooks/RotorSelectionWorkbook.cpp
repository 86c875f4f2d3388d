/*
 * Chooses wheel options by classing the entered values, using the classes as integer keys into
 * records read from a data file, and ranking what the records yield. Sheet 1 answers from the
 * first-stage records, and sheet 2 evaluates nine options for each of 78 velocity pairs, keeps the
 * best per pair and lists the five pairs with the lowest totals. Those five rows can be copied to
 * sheet 3 for up to six options, where a last ranking picks five again. For a new set of options
 * beginOptionBlocks has to come before the calls of copyRankedRows. The results per pair and the
 * ranked rows are kept until their inputs change.
 */
#include "workbooks/RotorSelectionWorkbook.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "forms/text.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {

namespace {

constexpr int kFront = 1, kRank = 2, kFresh = 3;
// The position in this list is the quantity's number: it is part of the key of front_ and sets the
// result column, E to K for the chosen class and N to T in the list of all classes.
const char* const kQuantities[7] = {"处温", "处湿", "再温", "再湿", "处压", "再差", "转速"};
// Thickness and zoning of the nine option blocks of a pair sheet.
constexpr int kThickness[9] = {200, 300, 400, 200, 300, 400, 200, 300, 400};
// A block number indexes this array and the one above together: block 4 is thickness 300 with
// zoning 50.
constexpr int kZoning[9] = {60, 60, 60, 50, 50, 50, 40, 40, 40};
constexpr double kGrid[13] = {2, 1.8, 1.6, 1.4, 1.2, 1, 0.8, 0.6, 0.4, 0.2, 0.1, 0.08, 0.06};
const char* const kRankLabels[5] = {"最小值", "第二小", "第三小", "第四小", "第五小"};

// Velocities computed as 1.2 + 0.2 * i may differ in the last bits from the same value read as
// text; rounding to whole tenths makes both give one map key.
int tenths(double v) { return static_cast<int>(std::lround(v * 10)); }
int thousandths(double v) { return static_cast<int>(std::lround(v * 1000)); }

}  // namespace

// A class reaches 0.2 above its own value: 13.1 is still 13, but 13.2 is already 14. Values below
// 10.2 give 10, and 14 has no upper limit.
double RotorSelectionWorkbook::temperatureClass(double t) {
  if (t < 10.2) return 10;
  if (t < 11.2) return 11;
  if (t < 12.2) return 12;
  if (t < 13.2) return 13;
  return 14;
}
namespace {

// Nearest step of 0.2 between 1.2 and 3. For 1.8 the first larger bound is 1.9 at i = 3, which
// gives 1.2 + 0.6 = 1.8.
double velocityClass(double v) {
  const double bounds[] = {1.3, 1.5, 1.7, 1.9, 2.1, 2.3, 2.5, 2.7, 2.9};
  for (int i = 0; i < 9; ++i)
    if (v < bounds[i]) return 1.2 + 0.2 * i;
  return 3;
}
}  // namespace

double RotorSelectionWorkbook::gridClass(double d) {
  const double bounds[] = {0.065, 0.085, 0.12, 0.22, 0.45, 0.65, 0.85, 1.05, 1.25, 1.45, 1.65, 1.85};
  const double values[] = {0.06, 0.08, 0.1, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8};
  for (int i = 0; i < 12; ++i)
    if (d < bounds[i]) return values[i];
  return 2;
}
namespace {

// The process velocity of preference n (1..10) for the airflow ratio a.
double preferredProcessVelocity(int n, double a) {
  // Row n holds the ratios at which the velocity rises by another 0.2 from 1.2. A ratio of 3
  // passes every bound, so preference 1 with nine bounds gives 3 and preference 10 with none gives
  // 1.2.
  static const std::vector<std::vector<double>> bounds = {
      {1.3, 1.5, 1.7, 1.9, 2.1, 2.3, 2.5, 2.7, 2.9}, {1.4, 1.6, 1.8, 2, 2.2, 2.4, 2.6, 2.9},
      {1.5, 1.7, 1.9, 2.1, 2.4, 2.6, 2.8},           {1.6, 1.8, 2.1, 2.3, 2.6, 2.8},
      {1.7, 2, 2.2, 2.5, 2.8},                       {1.9, 2.2, 2.5, 2.8},
      {2.1, 2.4, 2.7},                               {2.3, 2.7},
      {2.6},                                         {}};
  const std::vector<double>& b = bounds[static_cast<std::size_t>(n - 1)];
  for (std::size_t i = 0; i < b.size(); ++i)
    if (a < b[i]) return 1.2 + 0.2 * static_cast<double>(i);
  return 1.2 + 0.2 * static_cast<double>(b.size());
}

// Infinities and NaN become an error value here, so a failed calculation does not reach a cell as
// a number.
CellValue cv(double x) {
  if (!std::isfinite(x)) return CellValue::error("#NUM!");
  return CellValue::of(forms::round15(x));
}

// Rear diameter 2000 * sqrt(Q * 360 / (360 - 2 zoning) / 3.14 / v / 3600) / 0.97.
CellValue rearDiameter(double q, double zoning, double v) {
  // Both divisors are tested first, and a negative airflow is caught before the root. For q =
  // 1000, zoning 50 and v = 1 the term under the root is about 0.1225 and the diameter about
  // 721.6.
  if (v == 0 || 360 - 2 * zoning == 0) return CellValue::error("#DIV/0!");
  const double x = q * 360 / (360 - 2 * zoning) / 3.14 / v / 3600;
  if (x < 0) return CellValue::error("#NUM!");
  return cv(2000 * std::sqrt(x) / 0.97);
}

struct InletOption {
  double outlet, process, regen;  // velocities 0: an outlet value without velocities
};
// Every class lists seven options, which fill columns N to T and leave column U free for the class
// label. A class outside 10 to 14 makes at() throw.
const std::vector<InletOption>& inletOptions(int t) {
  static const std::map<int, std::vector<InletOption>> options = {
      {10, {{1.4, 2.8, 2.8}, {1.2, 2.6, 2.8}, {1, 2.4, 3}, {0.8, 2, 2.8}, {0.6, 0, 0}, {0.4, 0, 0}, {0.2, 0, 0}}},
      {11,
       {{1.8, 3, 3}, {1.6, 2.8, 2.8}, {1.4, 2.6, 2.8}, {1.2, 2.4, 2.8}, {1, 2, 2.4}, {0.8, 1.6, 2}, {0.6, 0, 0}}},
      {12, {{2, 3, 3}, {1.8, 2.6, 2.6}, {1.6, 2.4, 2.6}, {1.4, 2.4, 3}, {1.2, 2, 2.4}, {1, 1.8, 2.4}, {0.8, 0, 0}}},
      {13, {{2, 2.6, 2.8}, {1.8, 2.4, 2.8}, {1.6, 2.2, 2.6}, {1.4, 2.2, 3}, {1.2, 1.8, 2.4}, {1, 1.8, 3}, {0.8, 0, 0}}},
      {14, {{2, 2.4, 3}, {1.8, 2, 2.4}, {1.6, 2, 2.6}, {1.4, 1.8, 2.4}, {1.2, 1.6, 2.4}, {1, 0, 0}, {0.8, 0, 0}}},
  };
  return options.at(t);
}

// Unlike dataRows, this gives no last empty field after a trailing tab. A line that is not empty
// yields at least one field, which load relies on when it reads f[0].
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  return out;
}

}  // namespace

// The count is the first whole number strictly above the ratio: 0.4 gives 1, exactly 1 gives 2,
// and 20 or more gives the error.
CellValue RotorSelectionWorkbook::unitCount(double ratio) {
  for (int u = 1; u <= 20; ++u)
    if (ratio < u) return CellValue::of(u);
  return CellValue::error("#NAME?");
}

// Takes the two velocities in tenths and numbers the pairs with the second not above the first,
// row by row in a triangle. For 14 and 12, i = 3 and j = 2 give 3 + 2 = 5; 32 and 32 give 78. Zero
// means that no such pair exists.
int RotorSelectionWorkbook::pairNumber(int p, int r) {
  const int i = (p - 10) / 2 + 1, j = (r - 10) / 2 + 1;
  if ((p - 10) % 2 || (r - 10) % 2 || i < 1 || i > 12 || j < 1 || j > i) return 0;
  return i * (i - 1) / 2 + j;
}

// The pair sheets are added in the order of pairNumber after three other sheets, so pair n lies on
// sheet n + 3; pairEvaluation depends on this.
RotorSelectionWorkbook::RotorSelectionWorkbook(const std::filesystem::path& dataFile) {
  addSheet("一级转轮");
  addSheet("统计规则");
  addSheet("全新风");
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= i; ++j)
      addSheet(forms::fullText(0.8 + 0.2 * i) + "-" + forms::fullText(0.8 + 0.2 * j));
  // The dew points must be read before storeFixedCells, which writes them to sheet 2. Keys are
  // tenths of a degree, so -15 is stored under -150.
  for (const auto& row : dataRows("rotor_selection_dewpoint.tsv"))
    if (row.size() >= 2 && forms::isNumeric(row[0])) dewPoint_[tenths(forms::val(row[0]))] = forms::val(row[1]);
  load(dataFile);
  storeFixedCells();
  storeState();
}

// Decides which records load accepts. Zoning 40 is held for pair 1 and, at classes 10 and 11, for
// pair 2; from pair 7 on just class 12 with zoning 50 remains. An option refused here has no
// record later and is evaluated with speed 0.
bool RotorSelectionWorkbook::blockHeld(int pair, int temp, int block) const {
  const int zoning = kZoning[block];
  if (pair == 1) return true;
  if (pair == 2) return temp == 10 || temp == 11 || (temp == 12 && zoning != 40);
  if (pair <= 6) return temp == 12 && zoning != 40;
  return temp == 12 && zoning == 50;
}

// Lines that are too short, not numeric or outside the known classes are skipped without a
// message, and a file that cannot be opened leaves the maps empty. A later line with the same key
// replaces the earlier one, while records_ counts both.
void RotorSelectionWorkbook::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line);
    // Checks the fields from up to but not including to, and first that the line has that many, so
    // the indexing after it stays in range.
    auto numeric = [&](std::size_t from, std::size_t to) {
      if (f.size() < to) return false;
      for (std::size_t i = from; i < to; ++i)
        if (!forms::isNumeric(f[i])) return false;
      return true;
    };
    if (f[0] == "stage1" && f.size() >= 6 && numeric(3, 6) && forms::isNumeric(f[1])) {
      // A name missing from the list makes find return the end, which gives 7 and drops the line.
      const int q = static_cast<int>(std::find(kQuantities, kQuantities + 7, f[2]) - kQuantities);
      const int t = static_cast<int>(forms::val(f[1]));
      if (q == 7 || t < 10 || t > 14) continue;
      // Field 3 comes before field 4 in the key, matching recalculateFrontWheel, which asks with
      // the class of B4 first and that of B3 second.
      front_[{t, q, tenths(forms::val(f[3])), tenths(forms::val(f[4]))}] = forms::val(f[5]);
      ++records_;
    } else if (f[0] == "pair" && numeric(1, 17)) {
      // Fields 1 to 6 form the key: the two velocities, temperature class, thickness, zoning and
      // moisture class.
      const int n = pairNumber(tenths(forms::val(f[1])), tenths(forms::val(f[2])));
      const int t = static_cast<int>(forms::val(f[3]));
      int block = -1;
      for (int b = 0; b < 9; ++b)
        if (kThickness[b] == forms::val(f[4]) && kZoning[b] == forms::val(f[5])) block = b;
      if (n == 0 || block < 0 || t < 10 || t > 14 || !blockHeld(n, t, block)) continue;
      RearRecord r;
      double* fields[10] = {&r.speed,     &r.dewPoint,      &r.processTemp, &r.processDrop, &r.regenTemp,
                            &r.regenMoisture, &r.regenDrop, &r.purgeTemp,   &r.purgeMoisture, &r.purgeDrop};
      // The pointer list follows file columns 7 to 16, so its order must change together with the
      // file's.
      for (int k = 0; k < 10; ++k) *fields[k] = forms::val(f[static_cast<std::size_t>(7 + k)]);
      rear_[{n, t, block, thousandths(forms::val(f[6]))}] = r;
      ++records_;
    }
  }
}

void RotorSelectionWorkbook::storeFixedCells() {
  // Sheet 1: stored inputs, the option lists and the preference labels.
  put(kFront, 2, 2, CellValue::of(13));
  put(kFront, 3, 2, CellValue::of(1.8));
  put(kFront, 4, 2, CellValue::of(1.8));
  put(kFront, 87, 1, CellValue::of(3));
  put(kFront, 90, 14, CellValue::of(13));
  put(kFront, 91, 14, CellValue::of(1.4));
  for (int t = 10; t <= 14; ++t) {
    // Three rows per class, for outlet moisture, process velocity and regeneration velocity: class
    // 13 starts at row 83. The option look-up in recalculateFrontWheel uses the same formula.
    const int row = 74 + 3 * (t - 10);
    const auto& options = inletOptions(t);
    for (std::size_t j = 0; j < options.size(); ++j) {
      const int col = 14 + static_cast<int>(j);
      put(kFront, row, col, CellValue::of(options[j].outlet));
      // Options without velocities leave both cells empty instead of storing a 0.
      if (options[j].process > 0) {
        put(kFront, row + 1, col, CellValue::of(options[j].process));
        put(kFront, row + 2, col, CellValue::of(options[j].regen));
      }
    }
    put(kFront, row, 13, CellValue::ofText("出风含湿量"));
    put(kFront, row + 1, 13, CellValue::ofText("处理风速"));
    put(kFront, row + 2, 13, CellValue::ofText("再生风速"));
    put(kFront, row, 21, CellValue::ofText(std::to_string(t) + "°"));
  }
  // Sheet 2: stored inputs, the inlet grid and the dew-point table.
  const std::pair<const char*, double> inputs[] = {{"G2", 35},  {"G4", 1000}, {"G6", 10000}, {"K3", 12},
                                                   {"L3", 1},   {"M3", 0.16}, {"N3", 1521.4}, {"P1", 2.6},
                                                   {"P2", 2.8}, {"P4", 1}};
  for (auto [a, v] : inputs) {
    int r = 0, c = 0;
    parseAddress(a, r, c);
    put(kRank, r, c, CellValue::of(v));
  }
  for (int i = 0; i < 13; ++i) put(kRank, 2 + i, 4, CellValue::of(kGrid[i]));
  int row = 2;
  for (int dp = -150; dp >= -750; --dp, ++row) {
    put(kRank, row, 8, CellValue::of(dp / 10.0));
    auto it = dewPoint_.find(dp);
    if (it != dewPoint_.end()) put(kRank, row, 9, CellValue::of(it->second));
  }
  // Sheet 3: the stored totals 1..30 and the rank labels.
  for (int r = 3; r <= 32; ++r) put(kFresh, r, 28, CellValue::of(r - 2));
  for (int k = 0; k < 5; ++k) put(kFresh, 33 + k, 33, CellValue::ofText(kRankLabels[k]));
}

// The dew point has to be a whole number of tenths: -30.04 would round to the key -300 but is
// refused. Callers must test found, since the 0 returned otherwise looks like a moisture.
double RotorSelectionWorkbook::outletMoisture(double dewPoint, bool& found) const {
  auto it = dewPoint_.find(tenths(dewPoint));
  found = it != dewPoint_.end() && std::abs(dewPoint * 10 - std::round(dewPoint * 10)) < 1e-9;
  return found ? it->second : 0;
}

// Rows copied earlier stay in their cells but no longer take part in the ranking once the count is
// 0.
void RotorSelectionWorkbook::beginOptionBlocks() {
  copiedOptions_ = 0;
  setValue(kFresh, 1, 1, raw(kFresh, 1, 1));  // marks the sheet for recalculation
}

// Source columns 11 to 43 land in columns 2 to 34, which brings the total from column 37 into
// column 28, where the last ranking reads it. Options outside 1 to 6 are ignored.
void RotorSelectionWorkbook::copyRankedRows(int option) {
  if (option < 1 || option > 6) return;
  // All five rows are read before the first write, because value may recalculate and setValue
  // marks the target sheet for recalculation.
  std::vector<CellValue> rows;
  for (int k = 1; k <= 5; ++k)
    for (int m = 1; m <= 33; ++m) rows.push_back(value(kRank, 86 + k, 10 + m));
  for (int k = 1; k <= 5; ++k) {
    // Five rows per option from row 3: option 2 fills rows 8 to 12.
    const int to = 5 * (option - 1) + k + 2;
    put(kFresh, to, 1, CellValue::of(k));
    for (int m = 1; m <= 33; ++m) setValue(kFresh, to, m + 1, rows[static_cast<std::size_t>((k - 1) * 33 + m - 1)]);
  }
  // Taking the larger number keeps the later blocks in the ranking when an earlier option is
  // copied again.
  copiedOptions_ = std::max(copiedOptions_, option);
}

void RotorSelectionWorkbook::recalculate() {
  recalculateFrontWheel();
  recalculateRanking();
  recalculateFreshAirRanking();
}

void RotorSelectionWorkbook::recalculateFrontWheel() {
  const double b2 = num(kFront, 2, 2), b3 = num(kFront, 3, 2), b4 = num(kFront, 4, 2);
  const double c2 = temperatureClass(b2), c3 = velocityClass(b3), c4 = velocityClass(b4);
  put(kFront, 2, 3, CellValue::of(c2));
  put(kFront, 3, 3, cv(c3));
  put(kFront, 4, 3, cv(c4));
  // The ratio uses the entered velocities, not their classes; 1.8 and 1.8 give 3.
  put(kFront, 5, 2, b4 == 0 ? CellValue::error("#DIV/0!") : cv(b3 * 270 / 90 / b4));
  for (int t = 10; t <= 14; ++t) {
    put(kFront, 2 + t - 10, 13, CellValue::of(t));
    for (int q = 0; q < 7; ++q) {
      auto it = front_.find({t, q, tenths(c4), tenths(c3)});
      // A combination without a record shows 0 in its cells, not an error.
      const double v = it == front_.end() ? 0 : it->second;
      put(kFront, 2 + t - 10, 14 + q, CellValue::of(v));
      if (t == c2) put(kFront, 2, 5 + q, CellValue::of(v));
    }
  }
  // Option look-up of N90, N91.
  const double n90 = num(kFront, 90, 14), n91 = num(kFront, 91, 14);
  // Any other value of N90, fractions included, uses the block of class 14.
  const int block = (n90 == 10 || n90 == 11 || n90 == 12 || n90 == 13) ? static_cast<int>(n90) : 14;
  CellValue p = CellValue::error("#N/A"), r = CellValue::error("#N/A");
  const int row = 74 + 3 * (block - 10);
  for (int col = 14; col <= 20; ++col) {
    const CellValue& o = raw(kFront, row, col);
    // N91 must equal a listed outlet moisture exactly. The stored 13 and 1.4 match the fourth
    // option and give 2.2 and 3.
    if (o.isNumber() && o.number == n91) {
      p = CellValue::of(raw(kFront, row + 1, col).toNumber());
      r = CellValue::of(raw(kFront, row + 2, col).toNumber());
      break;
    }
  }
  put(kFront, 92, 14, p);
  put(kFront, 93, 14, r);
  // Preferred velocity pairs for the airflow ratio A87.
  const double a87 = num(kFront, 87, 1);
  for (int n = 1; n <= 10; ++n) {
    put(kFront, 87 + n, 1, CellValue::ofText("优选" + std::to_string(n)));
    put(kFront, 87 + n, 2, cv(preferredProcessVelocity(n, a87)));
    // The regeneration velocity falls from 3 at preference 1 to 1.2 at preference 10, and the
    // process velocity beside it is chosen to keep the ratio near A87.
    put(kFront, 87 + n, 3, cv(3.2 - 0.2 * n));
  }
}

std::vector<RotorSelectionWorkbook::OptionEvaluation> RotorSelectionWorkbook::evaluate(
    int pair, double tempClass, double moistureClass, double room, double load, std::array<CellValue, 26>* best) {
  // Undoes pairNumber: for pair 5 the first triangle number not below it is 6 at i = 3, so j = 5 -
  // 3 = 2 and the velocities are 1.4 and 1.2.
  int i = 1;
  while (i * (i + 1) / 2 < pair) ++i;
  const int j = pair - i * (i - 1) / 2;
  const double a = 0.8 + 0.2 * i, b = 0.8 + 0.2 * j;
  // The option's stored row; without data (or with a dew point the table
  // does not hold) the option has speed 0 and no outlet moisture.
  auto lookup = [&](int block, RearRecord& rec, CellValue& h, CellValue& dew) {
    h = CellValue::error("#N/A");
    auto it = rear_.find({pair, static_cast<int>(tempClass), block, thousandths(moistureClass)});
    if (it == rear_.end()) return;
    bool found = false;
    const double d = outletMoisture(it->second.dewPoint, found);
    if (!found) return;
    rec = it->second;
    h = CellValue::of(d);
    dew = CellValue::of(rec.dewPoint);
  };
  std::vector<OptionEvaluation> out;
  for (int k = 0; k < 9; ++k) {
    OptionEvaluation e;
    e.thickness = kThickness[k];
    e.zoning = kZoning[k];
    RearRecord rec;
    CellValue h, dew;
    lookup(k, rec, h, dew);
    e.outletMoisture = h.isNumber() ? h.number : 0;
    e.speed = rec.speed;
    const double f = e.zoning;
    const double regenT = e.thickness == 200 ? 125 : e.thickness == 300 ? 135 : 145;
    const double u = regenT - rec.purgeTemp;
    // The airflow is what carries off the load at the given moisture difference: 1521.4 / (0.16 -
    // 0.06) / 1.2 is about 12678. Speed 0 or a difference of 0 would give no usable quotient, so
    // -1 marks the option and its sign passes on to the regeneration airflow.
    const double v = (e.speed == 0 || room - e.outletMoisture == 0) ? -1 : load / (room - e.outletMoisture) / 1.2;
    e.processAirflow = v;
    // Scales by the sector angles and the velocities: with zoning 50, a = 1.4 and b = 1.2 the
    // factor is 50 / 260 * 1.2 / 1.4, about 0.165, so 12678 gives about 2090.
    e.regenAirflow = v * f * b / (360 - 2 * f) / a;
    e.regenPower = e.regenAirflow * 1.004 * 1.2 * u / 3600;
    e.diameter = v < 0 ? CellValue::error("#NUM!") : rearDiameter(v, f, a);
    // A negative power would otherwise win the search for the least one; 999999 moves it behind
    // the usable options.
    e.decision = e.regenPower < 0 ? 999999 : e.regenPower;
    out.push_back(e);
  }
  if (!best) return out;
  // Row 200: the first option with the least power decision (the first option
  // when every one is excluded).
  double least = out[0].decision;
  // The least value is a copy of one in the list, so the equality test below finds it without
  // tolerance.
  for (const auto& o : out) least = std::min(least, o.decision);
  int k = 0;
  while (k < 8 && out[static_cast<std::size_t>(k)].decision != least) ++k;
  {
    const OptionEvaluation& e = out[static_cast<std::size_t>(k)];
    RearRecord rec;
    CellValue h, dew;
    // The record is fetched again because OptionEvaluation does not carry all the values that the
    // row needs.
    lookup(k, rec, h, dew);
    const double f = e.zoning;
    const double regenT = e.thickness == 200 ? 125 : e.thickness == 300 ? 135 : 145;
    const double u = regenT - rec.purgeTemp, v = e.processAirflow;
    {
      std::array<CellValue, 26>& c = *best;
      const double speedCell = e.speed;
      // The index is the column of the row counted from A = 0. Clearing first leaves index 17,
      // column R, empty, as nothing below fills it.
      c = {};
      c[0] = cv(a), c[1] = cv(b), c[2] = CellValue::of(tempClass), c[3] = CellValue::of(moistureClass);
      c[4] = CellValue::of(e.thickness), c[5] = CellValue::of(f), c[6] = CellValue::of(speedCell), c[7] = h;
      c[8] = dew, c[9] = CellValue::of(rec.processTemp), c[10] = CellValue::of(rec.processDrop);
      c[11] = CellValue::of(rec.regenTemp), c[12] = CellValue::of(rec.regenMoisture);
      c[13] = CellValue::of(rec.regenDrop), c[14] = CellValue::of(rec.purgeTemp);
      c[15] = CellValue::of(rec.purgeMoisture), c[16] = CellValue::of(rec.purgeDrop);
      c[18] = CellValue::of(room), c[19] = CellValue::of(load), c[20] = cv(u), c[21] = cv(v);
      c[22] = cv(e.regenAirflow), c[23] = cv(e.regenPower), c[24] = e.diameter, c[25] = cv(e.decision);
    }
  }
  return out;
}

std::vector<RotorSelectionWorkbook::OptionEvaluation> RotorSelectionWorkbook::pairEvaluation(int pairSheet) {
  value(kRank, 6, 11);  // bring the classes up to date
  return evaluate(pairSheet - 3, num(kRank, 6, 11), num(kRank, 6, 12), num(kRank, 6, 13), num(kRank, 6, 14),
                  nullptr);
}

// Works in two cached stages: the best option of each pair depends on the classed inputs, the
// ranked rows on those and six further cells. A change that stays within a class, such as K3 from
// 12 to 12.1, recalculates neither.
void RotorSelectionWorkbook::recalculateRanking() {
  const double p1 = num(kRank, 1, 16), p2 = num(kRank, 2, 16);
  const CellValue p3 = p2 == 0 ? CellValue::error("#DIV/0!") : cv(p1 * 270 / 90 / p2);
  put(kRank, 3, 16, p3);
  const double k6 = temperatureClass(num(kRank, 3, 11)), l6 = gridClass(num(kRank, 3, 12));
  const double m6 = num(kRank, 3, 13), n6 = num(kRank, 3, 14);
  put(kRank, 6, 11, CellValue::of(k6));
  put(kRank, 6, 12, CellValue::of(l6));
  put(kRank, 6, 13, CellValue::of(m6));
  put(kRank, 6, 14, CellValue::of(n6));

  // The best option of every pair depends on the four classes only.
  const auto key = std::make_tuple(k6, l6, m6, n6);
  if (key != pairKey_ || best_.empty()) {
    pairKey_ = key;
    best_.assign(kPairs, {});
    for (int n = 1; n <= kPairs; ++n) {
      evaluate(n, k6, l6, m6, n6, &best_[static_cast<std::size_t>(n - 1)].cells);
    }
  }

  const double g2 = num(kRank, 2, 7), g4 = num(kRank, 4, 7), g6 = num(kRank, 6, 7), p4 = num(kRank, 4, 16);
  // The ranked rows change only with the inputs of this sheet.
  const std::array<double, 10> inputs = {k6, l6, m6, n6, g2, g4, g6, p4, p1, p2};
  // The classes and results above are compared by value, so an input added to the row formulas
  // must also join this array, or its change would leave old rows standing.
  if (ranked_ && inputs == rankInputs_) return;
  ranked_ = true;
  rankInputs_ = inputs;
  // Pair rows K..AS (columns 11..45) as values.
  std::vector<std::array<CellValue, 35>> rows(kPairs);
  std::vector<double> totals(kPairs);
  for (int n = 0; n < kPairs; ++n) {
    const auto& b = best_[static_cast<std::size_t>(n)].cells;
    auto& r = rows[static_cast<std::size_t>(n)];
    auto at = [&](int col) -> CellValue& { return r[static_cast<std::size_t>(col - 11)]; };
    for (int k = 0; k < 17; ++k) at(11 + k) = b[static_cast<std::size_t>(k)];  // K..AA = A..Q
    at(28) = b[18], at(29) = b[19], at(30) = b[20], at(31) = b[21];           // AB..AE = S..V
    const double q = b[6].toNumber(), ae = b[21].toNumber(), v = b[11].toNumber();
    // Column AS scales an option up to the required airflow G6 when P4 is 1: an airflow of 8000
    // against 10000 gives 1.25. An option that already reaches G6 keeps the factor 1.
    const CellValue as = (p4 == 1 && ae < g6) ? (ae == 0 ? CellValue::error("#DIV/0!") : cv(g6 / ae))
                                               : CellValue::of(1);
    const double s = as.toNumber();
    const double af = b[22].toNumber() * s, ag = b[23].toNumber() * s;
    at(32) = as.isError() ? as : cv(af);
    at(33) = as.isError() ? as : cv(ag);
    at(34) = b[24];
    // An invalid pair gets 99999 for both parts, a total of 199998, which sorts it behind pairs
    // with ordinary powers.
    const bool invalid = q == 0 || ag < 0 || as.isError();
    const double am = p4 == 0 ? g4 : ae;
    const double ar = p3.toNumber();
    double an = 0;
    // The extra airflow lifts the regeneration flow to what the ratio P3 demands, and is 0 when af
    // already suffices. With 2.6 and 2.8 the ratio is about 2.786, so 7800 needs 2800; if af is
    // 2090, an is 710.
    if (q != 0 && ar != 0) an = (am / ar < af) ? 0 : am / ar - af;
    const double ao = q == 0 ? 99999 : af * 1.004 * 1.2 * (120 - v + 5) / 3600;
    const double ap = q == 0 ? 99999 : an * 1.004 * 1.2 * (120 - g2) / 3600;
    const double ai = invalid ? 99999 : ag, aj = invalid ? 99999 : ao + ap;
    at(35) = cv(ai), at(36) = cv(aj), at(37) = cv(ai + aj), at(38) = CellValue::of(g2), at(39) = cv(am);
    at(40) = cv(an), at(41) = cv(ao), at(42) = cv(ap), at(43) = cv(ai + aj), at(44) = p3, at(45) = as;
    // Rounded in the same way as cv does for the cells, so the ranking compares the values that
    // are displayed.
    totals[static_cast<std::size_t>(n)] = forms::round15(ai + aj);
  }
  std::vector<double> sorted = totals;
  std::sort(sorted.begin(), sorted.end());
  for (int k = 1; k <= 5; ++k) {
    const int row = 86 + k;
    const double t = sorted[static_cast<std::size_t>(k - 1)];
    // sorted holds copies of the totals, so the search by equality always succeeds. The position
    // found is the pair number less one.
    const std::size_t idx = static_cast<std::size_t>(std::find(totals.begin(), totals.end(), t) - totals.begin());
    const auto& src = rows[idx];
    auto from = [&](int col) { return src[static_cast<std::size_t>(col - 11)]; };
    for (int col = 11; col <= 30; ++col) put(kRank, row, col, from(col));
    put(kRank, row, 32, from(32));
    put(kRank, row, 33, from(33));
    // The ranked row shows the scaled airflow: 8000 times 1.25 gives 10000. The diameter is
    // therefore worked out again below instead of being copied from the pair row.
    const CellValue ae = from(31).isError() || from(45).isError()
                             ? CellValue::error("#VALUE!")
                             : cv(from(31).toNumber() * from(45).toNumber());
    put(kRank, row, 31, ae);
    const double zoning = from(16).toNumber(), velocity = from(11).toNumber();
    const CellValue ah = ae.isError() ? ae : rearDiameter(ae.toNumber(), zoning, velocity);
    put(kRank, row, 34, ah);
    put(kRank, row, 35, from(35));
    put(kRank, row, 36, from(36));
    put(kRank, row, 37, cv(t));
    const CellValue al = ah.isError() ? ah : cv(std::pow(ah.toNumber() / 2, 2) * 3.14);
    put(kRank, row, 38, al);
    put(kRank, row, 39, CellValue::of(4521600));
    // A diameter of 3000 has an area of 7065000, which is 1.5625 times 4521600 and needs 2 units.
    const CellValue units = al.isError() ? al : unitCount(al.toNumber() / 4521600);
    put(kRank, row, 40, units);
    // The airflow is shared equally among the units, so the diameter shrinks by the root of their
    // number: 3000 on 2 units becomes about 2121.
    put(kRank, row, 41, units.isError() ? units : rearDiameter(ae.toNumber() / units.toNumber(), zoning, velocity));
    put(kRank, row, 42, CellValue::ofText(kRankLabels[k - 1]));
  }
  put(kRank, 92, 38, CellValue::ofText("转轮面积"));
  put(kRank, 92, 39, CellValue::ofText("2500面积"));
  put(kRank, 92, 40, CellValue::ofText("台数"));
  put(kRank, 92, 41, CellValue::ofText("二级尺寸"));
}

void RotorSelectionWorkbook::recalculateFreshAirRanking() {
  // Limits the ranking to the blocks copied since beginOptionBlocks: two options cover rows 3 to
  // 12. With none copied the range is empty and all five result rows become #NUM!.
  const int last = 5 * copiedOptions_ + 2;
  std::vector<std::pair<double, int>> totals;
  for (int r = 3; r <= last; ++r) {
    const CellValue& c = raw(kFresh, r, 28);
    // Rows whose total is an error or a text are left out instead of spoiling the ranking.
    if (c.isNumber()) totals.push_back({c.number, r});
  }
  std::vector<std::pair<double, int>> sorted = totals;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (int k = 1; k <= 5; ++k) {
    const int row = 32 + k;
    if (static_cast<std::size_t>(k) > sorted.size()) {
      for (int col = 2; col <= 32; ++col) put(kFresh, row, col, CellValue::error("#NUM!"));
      continue;
    }
    const double t = sorted[static_cast<std::size_t>(k - 1)].first;
    // t was taken from totals, so the loop finds a row and src does not stay 0.
    int src = 0;
    for (const auto& [v, r] : totals)
      if (v == t) {
        src = r;
        break;
      }
    for (int col = 2; col <= 32; ++col) put(kFresh, row, col, col == 28 ? CellValue::of(t) : raw(kFresh, src, col));
  }
}

}  // namespace workbooks
