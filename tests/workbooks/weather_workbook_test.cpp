// The weather workbook: the station table, the B210 look-up, the extreme
// temperatures, missing data and the station lists of the weather window.

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "support/headless.h"
#include "workbooks/Form7.h"
#include "workbooks/WeatherStations.h"
#include "workbooks/WeatherWorkbook.h"

namespace {

using workbooks::CellValue;
using workbooks::WeatherWorkbook;

// Reads the letters as a base-26 number whose digits run from A = 1 to Z = 26, so "L" gives 12,
// "AB" gives 1 * 26 + 2 = 28 and "AK" gives 37. Only capital letters work, and an empty name gives
// 0, which is not a column.
int col(const std::string& name) {
  int n = 0;
  for (char ch : name) n = n * 26 + (ch - 'A' + 1);
  return n;
}

// The three full station rows as the weather workbook stores them, columns C to AK.
const std::vector<std::pair<std::string, std::vector<double>>> kSampleRows = {
    {"北京", {40, 116.47, 1020.4, 998.6, -9, -12, -15.9, -5, 30, 33.2, 28.6, 8.8, 26.4, 25.8, 45, 78, 64, 4.8, 2.8, 1.9, 67, 129, 149, -1.6, -0.2, -27.4, 40.6, 1, 0.5, 0.15, 0.1, 0.15, 0.15, 0.4, 1}},
    {"广州", {23, 113.31, 1019.5, 1004.5, 7, 5, 2.9, 13, 31, 33.5, 30.1, 6.5, 27.7, 28.4, 70, 83, 67, 3.5, 2.4, 1.8, 40, 0, 0, 0, 0, 0.1, 38.7, 1, 0.7, 0.1, 0.1, 0.1, 0.1, 0.15, 0.7}},
    {"乌鲁木齐", {44, 87.61, 919.9, 906.7, -22, -27, -33.3, -15, 29, 34.1, 29, 9.8, 18.5, 23.5, 80, 44, 31, 2.5, 1.7, 3.1, 50, 157, 177, -8.5, -7.3, -41.5, 40.5, 0.35, 0.35, 0.55, 0.75, 1, 0.7, 0.25, 0.35}},
};

// GoogleTest builds a new fixture for each test, so every test starts from the stored workbook.
// Within one test the name in B210 stays in force until the next lookUp or reset.
class Weather : public ::testing::Test {
 protected:
  WeatherWorkbook wb;
  // Writing the name is the whole trigger: the tests read row 210 straight afterwards, with no
  // recalculation call in between.
  void lookUp(const std::string& name) { wb.sheet(2).range("B210").setValue(name); }
  CellValue at(const char* a) { return wb.sheet(2).range(a).value(); }
};

TEST_F(Weather, SampleRowsThroughTheInterfaceRow) {
  for (const auto& [name, values] : kSampleRows) {
    lookUp(name);
    // Value k belongs to column 3 + k, so the 35 values fill C (k = 0) to AK (k = 34, column 37).
    for (int k = 0; k < 35; ++k) {
      // The type is asserted first because an error or empty cell would make the comparison of
      // v.number meaningless.
      CellValue v = wb.sheet(2).cells(210, 3 + k).value();
      ASSERT_TRUE(v.isNumber()) << name << " column " << workbooks::columnName(3 + k);
      EXPECT_EQ(v.number, values[static_cast<std::size_t>(k)]) << name << " column " << workbooks::columnName(3 + k);
      EXPECT_EQ(wb.sheet(2).cells(208, 3 + k).value(), v);
      EXPECT_FALSE(wb.missing(210, 3 + k));
    }
  }
  // Literal addresses check the column mapping independently of the loop: E is column 5, hence
  // value 2 of the row, 1020.4.
  lookUp("北京");
  EXPECT_EQ(at("E210").number, 1020.4);
  EXPECT_EQ(at("U210").number, 2.8);
  EXPECT_EQ(at("V210").number, 1.9);
  EXPECT_EQ(at("AB210").number, -27.4);
  EXPECT_EQ(at("AC210").number, 40.6);
  EXPECT_EQ(at("A6").text, "北京市");
  EXPECT_EQ(at("A199").text, "新疆");
}

TEST_F(Weather, LookUpEdgeCases) {
  // The stored workbook starts with 延庆, whose extremes are empty and read 0.
  EXPECT_EQ(at("B210").text, "延庆");
  EXPECT_EQ(at("AB210"), CellValue::of(0));
  EXPECT_EQ(at("AC210"), CellValue::of(0));
  EXPECT_FALSE(wb.missing(210, col("AB")));  // empty by the workbook's own rule
  // A looked-up 0 is ambiguous, as AB210 and L210 both read 0 here; only missing() tells a cell
  // that is empty by rule from one without a source.
  EXPECT_TRUE(wb.missing(210, col("L")));    // no source for 延庆's other values
  EXPECT_EQ(at("L210"), CellValue::of(0));

  lookUp("香港");
  EXPECT_EQ(at("AB210"), CellValue::of(0));
  EXPECT_FALSE(wb.missing(210, col("AB")));
  EXPECT_EQ(wb.source(210, col("AB")), "WB");
  // The flag is kept per cell, not per station: for the same station AB has a source and AC has
  // none.
  EXPECT_TRUE(wb.missing(210, col("AC")));

  EXPECT_EQ(WeatherWorkbook::stationRow("昭通"), 158);
  lookUp("昭通");
  EXPECT_EQ(at("B208").text, "昭通");
  // Compared with the table's own cell in row 158, so this checks that the look-up picks the right
  // row whatever value is stored there.
  EXPECT_EQ(at("AC210"), wb.sheet(2).range("AC158").value());

  EXPECT_EQ(WeatherWorkbook::stationRow("重庆"), 147);
  lookUp("重庆");
  EXPECT_EQ(at("A147").text, "四川省");
  EXPECT_TRUE(at("A210").isEmpty());  // the province is not mirrored
  EXPECT_EQ(at("L210"), at("L147"));

  lookUp("广州");
  for (const char* a : {"X210", "Y210", "Z210", "AA210"}) EXPECT_EQ(at(a), CellValue::of(0)) << a;
  EXPECT_EQ(at("AB210").number, 0.1);
  EXPECT_EQ(at("AC210").number, 38.7);

  // A name the table does not hold: every value an error, nothing missing.
  lookUp("重庆市");
  // The name must match in full: "重庆" is found in row 147, but "重庆市" is not. An unknown station
  // shows as an error value and is kept apart from missing data.
  for (int c = 3; c <= 37; ++c) {
    EXPECT_EQ(wb.sheet(2).cells(210, c).value().text, "#N/A");
    EXPECT_FALSE(wb.missing(210, c));
  }
  // An empty name behaves like an unknown one and does not keep the previous station's values.
  wb.sheet(2).range("B210").setValue(CellValue::empty());
  EXPECT_EQ(at("C210").text, "#N/A");

  wb.reset();
  EXPECT_EQ(at("B210").text, "延庆");
}

TEST_F(Weather, ExtremeTemperatures) {
  const std::vector<std::tuple<std::string, double, double>> typed = {
      {"密云", -23.3, 40.7}, {"介休", -23.2, 38.7}, {"绥芬河", -33.4, 35.3}, {"上杭", -5, 39.7},
      {"菏泽", -16.1, 41.2}, {"株州", -11.5, 40.3}, {"百色", 0.1, 42.2},    {"丽江", -10.3, 32.3},
      {"都兰", -26.4, 32.2}, {"固原", -30.9, 34.6}};
  for (const auto& [name, low, high] : typed) {
    lookUp(name);
    EXPECT_EQ(at("AB210").number, low) << name;
    EXPECT_EQ(at("AC210").number, high) << name;
  }
  for (const char* name : {"延庆", "蓟县", "塘沽", "阳城", "通榆", "爱辉", "金山", "六安", "建阳", "德兴", "西沙",
                           "思南", "威宁", "索县", "那曲", "石嘴山", "花莲", "恒春"}) {
    int row = WeatherWorkbook::stationRow(name);
    // Asserted rather than expected, because the row is used as a cell index just below.
    ASSERT_GT(row, 0) << name;
    for (const char* c : {"AB", "AC"}) {
      EXPECT_TRUE(wb.sheet(2).cells(row, col(c)).value().isEmpty()) << name;
      EXPECT_FALSE(wb.missing(row, col(c))) << name;
      EXPECT_EQ(wb.source(row, col(c)), "WB-EMPTY") << name;
    }
  }
  // The 台湾省 stations hold zeros in S, T, W and X to AA.
  for (const char* c : {"S", "T", "W", "X", "Y", "Z", "AA"}) {
    EXPECT_EQ(wb.sheet(2).cells(205, col(c)).value(), CellValue::of(0)) << c;
    EXPECT_FALSE(wb.missing(205, col(c)));
  }
}

TEST_F(Weather, TableLayoutAndOfferedStations) {
  std::set<std::string> names, provinces;
  for (int r = WeatherWorkbook::kFirstStationRow; r <= WeatherWorkbook::kLastStationRow; ++r) {
    names.insert(wb.sheet(2).cells(r, 2).value().text);
    provinces.insert(wb.sheet(2).cells(r, 1).value().text);
  }
  // Rows 4 to 206 are 203 rows, so 203 distinct names mean that no station name occurs twice,
  // which a look-up by name depends on.
  EXPECT_EQ(names.size(), 203u);
  EXPECT_EQ(provinces.size(), 31u);
  EXPECT_EQ(at("B4").text, "延庆");
  EXPECT_EQ(at("B206").text, "恒春");
  EXPECT_EQ(at("AL3").number, 30);
  EXPECT_EQ(at("AM3").number, 31);
  // Rows 207 and 209 carry column numbers: C is column 3 and AK is column 37.
  EXPECT_EQ(at("C209").number, 3);
  EXPECT_EQ(at("AK207").number, 37);
  EXPECT_EQ(at("G1").text, "室外计算干球温度(℃)");
  EXPECT_EQ(at("H3").text, "空气调节");
  EXPECT_EQ(wb.sheet(1).range("B4").value().text, "广州");
  EXPECT_EQ(wb.sheet(1).range("AC4").value().number, 38.7);

  // Every station the weather window offers is in the table.
  const auto& offered = workbooks::offeredProvinces();
  // Asserted because fixed entries up to offered[23] are read further down.
  ASSERT_EQ(offered.size(), 32u);
  std::size_t count = 0;
  for (const auto& p : offered)
    for (const auto& s : p.stations) {
      ++count;
      EXPECT_GT(WeatherWorkbook::stationRow(s), 0) << p.name << " " << s;
    }
  // One fewer than the 203 names of the table, so at least one station can be looked up without
  // being offered.
  EXPECT_EQ(count, 202u);
  EXPECT_EQ(offered[3].name, "重庆市");
  EXPECT_EQ(offered[23].stations.back(), "威宁");
  EXPECT_EQ(offered[0].labelNumber, 30);

  // Missing data is only where no source exists: every station the national
  // code carries has its summer design values.
  int withSummer = 0;
  for (int r = 4; r <= 206; ++r)
    if (!wb.missing(r, col("L")) && !wb.missing(r, col("R"))) ++withSummer;
  EXPECT_GT(withSummer, 100);
  // The rule runs one way only: a missing table cell must be empty, but an empty cell need not be
  // missing, as the WB-EMPTY extremes show.
  for (int r = 4; r <= 206; ++r)
    for (int c = 3; c <= 37; ++c)
      if (wb.missing(r, c)) {
        EXPECT_TRUE(wb.sheet(2).cells(r, c).value().isEmpty());
      }
}

TEST(WeatherHost, Form7CarriesTheWeatherWorkbook) {
  testsupport::HeadlessProgram h;
  auto& wb = h.program().form<aridex::Form7>().OLE3.as<WeatherWorkbook>();
  wb.sheet(2).range("B210").setValue("北京");
  EXPECT_EQ(wb.sheet(2).range("E210").value().number, 1020.4);
  h.program().unload<aridex::Form7>();
  // The workbook is fetched anew because the first reference belongs to the unloaded form. The
  // default station shows that unloading discards the typed name.
  auto& again = h.program().form<aridex::Form7>().OLE3.as<WeatherWorkbook>();
  EXPECT_EQ(again.sheet(2).range("B210").value().text, "延庆");
}

}  // namespace
