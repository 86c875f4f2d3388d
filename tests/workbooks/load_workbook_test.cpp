// The room-load calculation workbook: its cooling-load tables against the
// workbook's reference values, and its envelope, window and room
// sheets against hand-computed cases.

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "workbooks/LoadWorkbook.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {
namespace {

using loadsheet::kEnvelopeOrientations;

struct Extreme {
  int type;
  bool maximum;
  double values[9];
};
struct GivenRow {
  int type, hour;
  double values[9];
};
struct GivenFactors {
  int row;
  double values[24];
};

// Daily extremes of t1 by type: maximum, minimum, nine orientations.
const Extreme kGivenExtremes[] = {
    {1, true, {35.3, 37.8, 37.9, 35.5, 32.7, 35.5, 37.7, 37.2, 45}},
    {1, false, {33.8, 35.5, 35.9, 34, 31.8, 34.4, 36.1, 35.6, 38.3}},
    {2, true, {38.6, 38.6, 39.2, 36.5, 33.2, 36.2, 38.6, 38.1, 47.8}},
    {2, false, {32.8, 34.3, 34.8, 33.2, 31.2, 33.5, 35, 34.5, 35.6}},
    {3, true, {38.7, 42, 42.9, 39.3, 34.7, 37.7, 40.7, 40.5, 50.9}},
    {3, false, {30.4, 31.6, 32.1, 31.1, 29.8, 31.2, 32.1, 31.7, 32.7}},
    {4, true, {40.2, 44.1, 45.3, 41.1, 39.1, 38.5, 42.1, 41.9, 53.7}},
    {4, false, {29.7, 30.4, 30.9, 30, 29.1, 30, 30.6, 30.3, 30.7}},
    {5, true, {42, 46.8, 48.4, 43.5, 36.4, 39.3, 43.9, 43.7, 57.2}},
    {5, false, {28.1, 29.1, 29.4, 28.8, 28.1, 28.7, 29.1, 28.9, 28.4}},
    {6, true, {44.1, 49.6, 51.6, 46.1, 37.1, 40.5, 46.6, 46, 60.9}},
    {6, false, {27.2, 28, 28.3, 27.7, 27.2, 27.7, 27.9, 27.8, 26.5}},
};
const GivenRow kGivenRows[] = {
    {1, 0, {34.7, 36.3, 36.6, 34.5, 32.3, 35.3, 37.5, 36.9, 43.7}},
    {1, 14, {34.2, 36.3, 36.9, 34.7, 32, 34.4, 36.1, 35.7, 38.9}},
    {4, 16, {36.1, 34.4, 33.5, 32.5, 32.3, 37.9, 41.9, 41.1, 47.9}},
    {6, 17, {44.1, 46.5, 44.8, 39.6, 36.4, 39.5, 42.5, 43.4, 60.9}},
};
const double kGivenSeries[24] = {40.3, 39.3, 38.1, 36.9, 35.7, 34.5, 33.4, 32.4, 31.5, 30.7, 30.2, 30.0,
                                 30.1, 30.4, 31.0, 31.7, 32.5, 33.6, 35.1, 36.9, 38.9, 40.4, 41.1, 41.0};
const GivenFactors kGivenFactors[] = {
    {3, {0.12, 0.11, 0.10, 0.09, 0.09, 0.08, 0.29, 0.41, 0.49, 0.60, 0.56, 0.37,
         0.29, 0.29, 0.28, 0.26, 0.24, 0.22, 0.19, 0.17, 0.16, 0.15, 0.14, 0.13}},
    {5, {0.26, 0.24, 0.23, 0.21, 0.19, 0.18, 0.44, 0.42, 0.43, 0.49, 0.56, 0.61,
         0.64, 0.66, 0.66, 0.63, 0.59, 0.64, 0.64, 0.38, 0.35, 0.32, 0.30, 0.28}},
    {19, {0.21, 0.19, 0.18, 0.17, 0.16, 0.14, 0.17, 0.25, 0.33, 0.42, 0.48, 0.54,
          0.59, 0.70, 0.70, 0.57, 0.52, 0.44, 0.35, 0.30, 0.28, 0.26, 0.24, 0.22}},
    {36, {0.09, 0.08, 0.08, 0.07, 0.07, 0.06, 0.09, 0.21, 0.38, 0.54, 0.67, 0.76,
          0.85, 0.83, 0.72, 0.61, 0.45, 0.28, 0.16, 0.12, 0.11, 0.10, 0.10, 0.09}},
};

double t1(int hour, int type, int o) { return coolingLoadTemperature(hour, type, kEnvelopeOrientations[o]).value(); }

// ---------------------------------------------------------------- data

TEST(BuildingLoadData, ExtremesFileHoldsTheGivenExtremesAndTheHourlyTableReachesThem) {
  std::map<std::pair<int, bool>, std::vector<std::string>> file;
  for (const auto& row : dataRows("cooling_load_temperature_extremes.tsv"))
    file[{std::stoi(row[0]), row[1] == "max"}] = std::vector<std::string>(row.begin() + 2, row.end());
  ASSERT_EQ(file.size(), 12u);
  for (const Extreme& e : kGivenExtremes)
    for (int o = 0; o < 9; ++o) {
      SCOPED_TRACE(std::to_string(e.type) + kEnvelopeOrientations[o] + (e.maximum ? " max" : " min"));
      EXPECT_EQ(std::stod(file[{e.type, e.maximum}][static_cast<std::size_t>(o)]), e.values[o]);
      double x = t1(0, e.type, o);
      for (int h = 1; h < 24; ++h) x = e.maximum ? std::max(x, t1(h, e.type, o)) : std::min(x, t1(h, e.type, o));
      // The one display value the sourced type 2 south series does not reach.
      if (e.type == 2 && e.maximum && o == 0) EXPECT_EQ(x, 36.2);
      else EXPECT_EQ(x, e.values[o]);
    }
}

TEST(BuildingLoadData, GivenHourRowsSeriesAndGlassRowsAreCarriedExactly) {
  for (const GivenRow& r : kGivenRows)
    for (int o = 0; o < 9; ++o) EXPECT_EQ(t1(r.hour, r.type, o), r.values[o]) << r.type << "," << r.hour << "," << o;
  for (int h = 0; h < 24; ++h) EXPECT_EQ(t1(h, 4, 3), kGivenSeries[h]) << h;
  for (const GivenFactors& f : kGivenFactors)
    for (int h = 0; h < 24; ++h) EXPECT_EQ(glassCoolingLoadFactor(f.row, h).value(), f.values[h]) << f.row << "," << h;
}

TEST(BuildingLoadData, EveryCellIsFilledInRangeAndNamesItsSource) {
  std::set<std::string> known = {"GIVEN", "R1", "R2", "R1+R2", "R2+GIVEN"};
  auto sourced = [&](const std::string& s) { return known.count(s) || s.rfind("DERIVED:", 0) == 0; };
  auto t = dataRows("cooling_load_temperature.tsv");
  ASSERT_EQ(t.size(), 1 + 24 * 6 * 9u);
  for (std::size_t i = 1; i < t.size(); ++i) {
    double v = std::stod(t[i][3]);
    EXPECT_TRUE(v >= 26.5 && v <= 60.9) << i;
    EXPECT_TRUE(sourced(t[i][4])) << t[i][4];
  }
  auto g = dataRows("cooling_glass_factor.tsv");
  ASSERT_EQ(g.size(), 1 + 36 * 24u);
  for (std::size_t i = 1; i < g.size(); ++i) {
    double v = std::stod(g[i][4]);
    EXPECT_TRUE(v > 0 && v < 1) << i;
    EXPECT_TRUE(sourced(g[i][5])) << g[i][5];
  }
  EXPECT_EQ(dataRows("cooling_location_correction.tsv").size(), 64u);
}

// ---------------------------------------------------------------- envelope

struct Slot {
  const char* kind = "外墙";
  const char* type = "4";
  const char* orientation = "西北";
  const char* wind = "1";
  const char* k = "0.75";
  const char* province = "广东省";
  const char* colour = "深色";
  const char* room = "22";
  const char* winter = "5";
  const char* resistance = "5000";
  const char* length = "3";
  const char* width = "2";
};

void writeOuter(Sheet s, int n, const Slot& e) {
  const int c = n + 2;
  s.cells(3, c).setValue(e.kind);
  s.cells(4, c).setValue(e.type);
  s.cells(5, c).setValue(e.orientation);
  s.cells(6, c).setValue(e.wind);
  s.cells(8, c).setValue(e.k);
  s.cells(9, c).setValue(e.province);
  s.cells(10, c).setValue(e.colour);
  s.cells(11, c).setValue(e.room);
  s.cells(44, c).setValue(e.winter);
  s.cells(45, c).setValue(e.resistance);
  s.cells(47, c).setValue("1000");
  s.cells(48, c).setValue("4000");
  s.cells(49, c).setValue("1500");
  s.cells(53, c).setValue(e.length);
  s.cells(54, c).setValue(e.width);
}

TEST(BuildingLoadEnvelope, WorkedWallExampleInSlotOneAndTwo) {
  LoadWorkbook wb;
  Sheet s = wb.sheet(loadsheet::Envelope);
  writeOuter(s, 1, {});
  EXPECT_EQ(s.range("C13").number(), 1.06);  // Ka
  EXPECT_EQ(s.range("C12").number(), 1);     // Kp
  EXPECT_EQ(s.range("C14").number(), 1.3);   // td
  EXPECT_EQ(s.range("C7").number(), 6);
  EXPECT_EQ(wb.sheet(loadsheet::Coefficients).range("AA12").number(), 1.06);
  EXPECT_EQ(wb.sheet(loadsheet::Coefficients).range("AA19").number(), 40.3);
  EXPECT_NEAR(s.range("C20").number(), 99.432, 1e-9);
  EXPECT_NEAR(s.range("C18").number(), 103.248, 1e-9);
  EXPECT_EQ(s.range("C17").number(), 22);
  EXPECT_NEAR(s.range("C16").number(), 50.301, 1e-9);
  EXPECT_EQ(s.range("C15").number(), 11);
  EXPECT_NEAR(s.range("C50").number(), 76.5, 1e-9);
  EXPECT_NEAR(s.range("C51").number(), 3.6, 1e-9);
  EXPECT_NEAR(s.range("C52").number(), 0.6, 1e-9);
  EXPECT_NEAR(s.range("C58").number(), 9.8, 1e-9);
  EXPECT_NEAR(s.range("C56").number(), 3.5777, 1e-4);
  EXPECT_NEAR(s.range("C59").number(), 2.52, 0.005);
  writeOuter(s, 2, {});
  EXPECT_NEAR(s.range("D56").number(), 2.8284, 1e-4);
  EXPECT_NEAR(s.range("D59").number(), 2.00, 0.005);
  EXPECT_NEAR(s.range("AG59").number(), s.range("C59").number() + s.range("D59").number(), 1e-12);
  EXPECT_EQ(s.range("AG7").number(), 12);
  EXPECT_EQ(s.range("AG17").number(), 22);
}

TEST(BuildingLoadEnvelope, CorrectionTables) {
  struct {
    double wind, ka;
  } winds[] = {{0, 1.06}, {1.09, 1.06}, {1.1, 1.03}, {2.09, 1.0}, {2.1, 0.98}, {3.59, 0.95}, {4.1, 0.93}, {9, 0.93}};
  for (auto w : winds) EXPECT_EQ(outerSurfaceCorrection(w.wind), w.ka) << w.wind;
  EXPECT_EQ(envelopeLocationCorrection(4, "广东省", "正南").value(), -1.9);
  EXPECT_EQ(envelopeLocationCorrection(5, "广东省", "正南").value(), -3.9);
  EXPECT_EQ(envelopeLocationCorrection(4, "辽宁省", "正南").value(), 1.4);  // kept as the table states it
  EXPECT_EQ(envelopeLocationCorrection(6, "黑龙江", "正北").value(), -3.4);
  EXPECT_FALSE(envelopeLocationCorrection(4, "广东", "正南"));
  // A roof takes the roof column of both tables, with the roof colour factor.
  LoadWorkbook wb;
  Sheet s = wb.sheet(loadsheet::Envelope);
  Slot roof;
  roof.kind = "屋面";
  roof.orientation = "屋面";
  roof.type = "1";
  roof.colour = "中色";
  writeOuter(s, 1, roof);
  EXPECT_EQ(s.range("C12").number(), 0.94);
  EXPECT_NEAR(s.range("C20").number(), 0.75 * 6 * ((43.7 - 0.5) * 1.06 * 0.94 - 22), 1e-9);
}

TEST(BuildingLoadEnvelope, EmptyInnerAndNotAvailable) {
  LoadWorkbook wb;
  Sheet s = wb.sheet(loadsheet::Envelope);
  for (const char* a : {"AG7", "AG20", "AG43", "AG15", "AG17", "AG50", "AG51", "AG59"})
    EXPECT_EQ(s.range(a).text(), "0") << a;
  // An inner wall: the same load every hour, with its sign.
  s.cells(5, 23).setValue("20");
  s.cells(8, 23).setValue("2");
  s.cells(11, 23).setValue("22");
  s.cells(53, 23).setValue("4");
  s.cells(54, 23).setValue("3");
  for (int h = 0; h < 24; ++h) EXPECT_EQ(s.cells(20 + h, 23).number(), -48);
  EXPECT_EQ(s.range("AG30").number(), -48);
  // An unknown province: the hourly loads and extremes are not available,
  // the heat and moisture loads stay; deleting the element keeps the mark.
  Slot bad;
  bad.province = "广东";
  writeOuter(s, 1, bad);
  for (const char* a : {"C14", "C18", "C17", "C20", "AG20", "AG17", "AG18"}) EXPECT_EQ(s.range(a).text(), "#N/A") << a;
  EXPECT_NEAR(s.range("C50").number(), 76.5, 1e-9);
  s.cells(53, 3).setValue("0");
  s.cells(54, 3).setValue("0");
  EXPECT_EQ(s.range("AG18").text(), "#N/A");
  EXPECT_EQ(wb.sheet(loadsheet::WindowDoor).range("AX83").text(), "#N/A");
  writeOuter(s, 1, {});
  EXPECT_EQ(s.range("C17").number(), 22);
  // A resistance of 0: the moisture loads are not available.
  s.cells(45, 3).setValue("0");
  for (const char* a : {"C46", "C51", "C52", "AG51", "AG52"}) EXPECT_EQ(s.range(a).text(), "#N/A") << a;
  EXPECT_EQ(s.range("C18").text().substr(0, 7), "103.248");
  // A type outside 1..6.
  s.cells(45, 3).setValue("5000");
  s.cells(4, 3).setValue("7");
  EXPECT_EQ(s.range("C18").text(), "#N/A");
}

// ---------------------------------------------------------------- windows

struct Window {
  const char* kind = "外窗";
  const char* count = "1";
  const char* room = "22";
  const char* orientation = "正东";
  const char* province = "北京市";
  const char* latitude = "40";
  const char* structure = "单层无框";
  const char* code = "1";
  const char* thickness = "3";
  const char* shading = "无";
  const char* colour = "无";
  const char* neighbour = "25";
  const char* length = "2";
  const char* width = "1.5";
  const char* form = "不可开";
  const char* pressure = "5";
};

void writeWindow(Sheet s, int column, const Window& w) {
  const std::pair<int, const char*> cells[] = {
      {3, w.kind},       {4, w.count},   {6, w.room},       {7, w.orientation}, {8, w.province}, {9, w.latitude},
      {10, w.structure}, {11, w.code},   {12, w.thickness}, {13, w.shading},    {14, w.colour},  {27, w.neighbour},
      {28, "0"},         {29, "3"},      {30, "2"},         {31, "8"},          {32, "18"},      {33, "2"},
      {34, w.pressure},  {86, w.length}, {87, w.width},     {92, w.form}};
  for (auto [r, v] : cells) s.cells(r, column).setValue(v);
}

TEST(BuildingLoadWindows, CoefficientExamples) {
  struct Case {
    Window w;
    const char* band;
    double k, kp, cm, cn, td, kf, type, r;
  };
  Window a, b, c, d;
  a.orientation = "正南";
  a.latitude = "40";
  b.orientation = "西南", b.province = "河北省", b.latitude = "41", b.structure = "单层木框", b.code = "2";
  b.thickness = "5", b.shading = "布窗帘", b.colour = "浅蓝色";
  c.kind = "天窗", c.orientation = "天窗", c.province = "湖南省", c.latitude = "29", c.structure = "双层钢框";
  c.code = "5", c.thickness = "10+6", c.shading = "百叶窗", c.colour = "白色";
  d.orientation = "东南", d.province = "西藏", d.latitude = "30", d.structure = "双层钢框", d.code = "6";
  d.thickness = "6+6", d.shading = "百叶窗", d.colour = "浅黄色";
  const Case cases[] = {{a, "40", 5.94, 1, 1, 1, 0, 302, 1, 1},
                        {b, "40", 5.94, 0.75, 0.88, 0.6, 1, 477, 2, 17},
                        {c, "30", 3.01, 0.85, 0.4, 0.6, 3, 853, 2, 18},
                        {d, "西藏", 3.01, 0.85, 0.55, 0.68, -11, 462, 2, 11}};
  for (const Case& x : cases) {
    LoadWorkbook wb;
    writeWindow(wb.sheet(loadsheet::WindowDoor), 3, x.w);
    Sheet k = wb.sheet(loadsheet::WindowCoefficients);
    SCOPED_TRACE(x.w.orientation);
    EXPECT_EQ(k.range("K7").text(), x.band);
    EXPECT_EQ(k.range("K14").number(), x.k);
    EXPECT_EQ(k.range("K16").number(), x.kp);
    EXPECT_EQ(k.range("K18").number(), x.cm);
    EXPECT_EQ(k.range("K19").number(), x.cn);
    EXPECT_EQ(k.range("K20").number(), x.td);
    EXPECT_EQ(k.range("K21").number(), x.kf);
    EXPECT_EQ(k.range("K48").number(), x.type);
    EXPECT_EQ(k.range("K49").number(), x.r);
    EXPECT_EQ(k.range("K23").number(), glassCoolingLoadFactor(static_cast<int>(x.r), 0).value());
  }
}

TEST(BuildingLoadWindows, LatitudeBandsAndZones) {
  struct {
    const char* latitude;
    const char* shading;
    double band, type;
  } cases[] = {{"22.4", "无", 20, 3},     {"22.5", "无", 25, 3}, {"27.4", "无", 25, 3},     {"27.5", "无", 30, 3},
               {"27.5", "布窗帘", 30, 4}, {"27.6", "无", 30, 1}, {"32.5", "布窗帘", 35, 2}, {"37.5", "无", 40, 1},
               {"42.4", "无", 40, 1},     {"42.5", "无", 45, 1}};
  for (auto x : cases) {
    LoadWorkbook wb;
    Window w;
    w.latitude = x.latitude;
    w.shading = x.shading;
    w.colour = std::string(x.shading) == "无" ? "无" : "白色";
    writeWindow(wb.sheet(loadsheet::WindowDoor), 3, w);
    Sheet k = wb.sheet(loadsheet::WindowCoefficients);
    EXPECT_EQ(k.range("K7").number(), x.band) << x.latitude;
    EXPECT_EQ(k.range("K48").number(), x.type) << x.latitude << x.shading;
  }
  // A province outside the table has no location correction.
  LoadWorkbook wb;
  Window w;
  w.province = "";
  writeWindow(wb.sheet(loadsheet::WindowDoor), 3, w);
  EXPECT_EQ(wb.sheet(loadsheet::WindowCoefficients).range("K20").text(), "0");
}

TEST(BuildingLoadWindows, OuterWindowHourlyLoadsAndTotals) {
  LoadWorkbook wb;
  Sheet s = wb.sheet(loadsheet::WindowDoor);
  writeWindow(s, 3, {});
  // K 5.94, F 3, Ka = Kp = Xg = Cm = Cn = 1, td 0, KF 599, r 3.
  const double t1[24] = {27.2, 26.7, 26.2, 25.8, 25.5, 25.3, 25.4, 26.0, 26.9, 27.9, 29.0, 29.9,
                         30.8, 31.5, 31.9, 32.2, 32.2, 32.0, 31.6, 30.8, 29.9, 29.1, 28.4, 27.8};
  for (int h = 0; h < 24; ++h) {
    EXPECT_NEAR(s.cells(38 + h, 3).number(), 17.82 * (t1[h] - 22), 1e-9);
    EXPECT_NEAR(s.cells(38 + h, 20).number(), 1797 * kGivenFactors[0].values[h], 1e-9);
  }
  EXPECT_EQ(s.range("C24").number(), 9);
  EXPECT_NEAR(s.range("C25").number(), 105.138, 1e-9);
  EXPECT_NEAR(s.range("C26").number(), 1078.2, 1e-9);
  EXPECT_NEAR(s.range("C23").number(), 1183.338, 1e-9);
  EXPECT_NEAR(s.range("C91").number(), 0.00007 * 5.9 * std::sqrt(8.0) * 3600, 1e-9);
  EXPECT_NEAR(s.range("C88").number(), 2.8284, 1e-4);
  // Summer moisture: wind 3 > 2.83, outside 18 g/kg against 8 in the room.
  EXPECT_NEAR(s.range("C36").number(), 0.00007 * 5.9 * 3600 * (3 - std::sqrt(8.0)) * 10 * 0.5 * 1.2, 1e-9);
  EXPECT_EQ(s.range("C37").number(), 0);  // winter wind 2 below 2.83
  EXPECT_EQ(s.range("AG5").number(), 3);
  EXPECT_EQ(s.range("AG6").number(), 1);
  EXPECT_NEAR(s.range("AD23").number(), 1183.338, 1e-9);
  EXPECT_EQ(s.range("AD24").number(), 9);
  EXPECT_EQ(s.range("AX83").number(), 9);
  EXPECT_NEAR(s.range("AX89").number(), 1183.338, 1e-9);
  EXPECT_EQ(s.range("AX84").number(), 0);
}

TEST(BuildingLoadWindows, InnerWindowCountsAndTies) {
  LoadWorkbook wb;
  Sheet s = wb.sheet(loadsheet::WindowDoor);
  Window inner;
  inner.kind = "内窗";
  inner.neighbour = "26";
  inner.count = "3";
  writeWindow(s, 13, inner);  // column M
  const double qi = 3 * 5.94 * (26 - 22) * 3;
  for (int h = 0; h < 24; ++h) EXPECT_NEAR(s.cells(38 + h, 13).number(), qi, 1e-9);
  EXPECT_NEAR(s.range("M23").number(), qi, 1e-9);
  EXPECT_EQ(s.range("M24").text(), "");
  EXPECT_EQ(s.range("AG5").number(), 0);
  EXPECT_EQ(s.range("AG6").number(), 3);
  // Every hour ties: the earliest hour is the maximum.
  EXPECT_EQ(s.range("AD24").number(), 0);
  EXPECT_EQ(s.range("AX83").number(), 0);
  EXPECT_NEAR(s.range("AP94").number(), qi, 1e-9);
  // The leakage counts the windows in every column.
  Window one = inner;
  one.count = "1";
  writeWindow(s, 14, one);
  EXPECT_NEAR(s.range("M91").number(), 3 * s.range("N91").number(), 1e-12);
  // Room pressure 0: no leakage.
  s.range("N34").setValue("0");
  EXPECT_EQ(s.range("N91").number(), 0);
  EXPECT_EQ(s.range("N88").number(), 0);
}

TEST(BuildingLoadWindows, ResetReturnsToTheStoredState) {
  LoadWorkbook wb;
  writeWindow(wb.sheet(loadsheet::WindowDoor), 3, {});
  writeOuter(wb.sheet(loadsheet::Envelope), 1, {});
  EXPECT_NE(wb.sheet(loadsheet::WindowDoor).range("AX82").number(), 0);
  wb.reset();
  EXPECT_EQ(wb.sheet(loadsheet::WindowDoor).range("AX82").number(), 0);
  EXPECT_EQ(wb.sheet(loadsheet::Envelope).range("AG7").number(), 0);
  EXPECT_EQ(wb.sheet(loadsheet::Envelope).range("X3").text(), "内墙");
}

// Columns whose inputs did not change keep their results between
// recalculations: the totals must equal those of a workbook given the same
// inputs at once, also after a reset.
TEST(BuildingLoadWindows, KeptColumnsAgreeWithAFreshCalculation) {
  auto totals = [](LoadWorkbook& wb) {
    std::vector<std::string> v;
    Sheet e = wb.sheet(loadsheet::Envelope), w = wb.sheet(loadsheet::WindowDoor);
    for (const char* a : {"AG7", "AG15", "AG16", "AG17", "AG18", "AG50", "AG51", "AG52", "AG59"})
      v.push_back(e.range(a).text());
    for (const char* a : {"AD23", "AD24", "AD25", "AD26", "AD27", "AD28", "AD29", "AG5", "AG6", "R91", "AX82", "AX83",
                          "AX84", "AX85", "AX86", "AX87", "AX88", "AX89"})
      v.push_back(w.range(a).text());
    for (int r = 94; r <= 120; ++r)
      for (int c : {2, 3, 32, 42, 47, 48, 49, 50}) v.push_back(w.cells(r, c).text());
    return v;
  };
  Window inner;
  inner.kind = "内窗";
  LoadWorkbook a;
  writeOuter(a.sheet(loadsheet::Envelope), 1, {});
  writeWindow(a.sheet(loadsheet::WindowDoor), 3, {});
  writeWindow(a.sheet(loadsheet::WindowDoor), 13, inner);
  totals(a);
  a.sheet(loadsheet::Envelope).range("C53").setValue("4");
  a.sheet(loadsheet::WindowDoor).range("C4").setValue("2");
  LoadWorkbook b;
  Slot longer;
  longer.length = "4";
  Window two;
  two.count = "2";
  writeOuter(b.sheet(loadsheet::Envelope), 1, longer);
  writeWindow(b.sheet(loadsheet::WindowDoor), 3, two);
  writeWindow(b.sheet(loadsheet::WindowDoor), 13, inner);
  EXPECT_EQ(totals(a), totals(b));
  a.reset();
  writeWindow(a.sheet(loadsheet::WindowDoor), 3, two);
  LoadWorkbook c;
  writeWindow(c.sheet(loadsheet::WindowDoor), 3, two);
  EXPECT_EQ(totals(a), totals(c));
}

}  // namespace
}  // namespace workbooks
