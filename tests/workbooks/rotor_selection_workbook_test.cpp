// The wheel database as a coded workbook: its classes, stored state, the
// velocity-pair evaluation and ranking, on the shipped data (the wheel
// database's sample values) and on the fixture table.

#include "selection/form15_fixture.h"

namespace aridex::form15test {
namespace {

class Database : public LowDewPoint {};

TEST_F(Database, StoredStateOfTheFirstPairAndTheFrontWheel) {
  useShipped();
  workbooks::Sheet s1 = sheet(1), s2 = sheet(2);
  // Stored front-wheel state: 13 °C at 1.8/1.8 m/s.
  const double front[7] = {36.3, 1.83, 49.9, 42.3, 128, 159, 4};
  for (int q = 0; q < 7; ++q) EXPECT_EQ(s1.cells(2, 5 + q).number(), front[q]) << q;
  EXPECT_NEAR(s2.range("P3").number(), 2.7857, 5e-5);
  // "1-1" at class 12, inlet class 1, room 0.16 g/kg, load 1521.4 g/h: option 7 is the best of nine.
  const auto options = rotor().pairEvaluation(4);
  const auto& o = options[6];
  EXPECT_EQ(o.thickness, 200);
  EXPECT_EQ(o.zoning, 40);
  EXPECT_EQ(forms::format(o.processAirflow, "0.0"), "8065.1");
  EXPECT_EQ(forms::format(o.regenAirflow, "0.0"), "1152.2");
  EXPECT_EQ(forms::format(o.regenPower, "0.00"), "30.15");
  EXPECT_EQ(forms::format(o.diameter.toNumber(), "0.0"), "1974.8");
  for (std::size_t k = 0; k < options.size(); ++k) {
    if (k == 6) continue;
    EXPECT_EQ(options[k].decision, 999999) << k;
  }
  // With the sample row of "2.4-1" it ranks among the first two; pairs
  // without data follow with 99999 on each stage.
  EXPECT_EQ(s2.range("K87").number() + s2.range("K88").number(), 1 + 2.4);
  EXPECT_LE(s2.range("AK87").number(), s2.range("AK88").number());
  EXPECT_EQ(s2.range("AI89").number(), 99999);
  EXPECT_EQ(s2.range("AK89").number(), 199998);
  EXPECT_EQ(s2.range("AN87").number(), 1);
}

TEST_F(Database, Classes) {
  useShipped();
  workbooks::Sheet s1 = sheet(1), s2 = sheet(2);
  struct Temperature {
    double in, cls;
  } temperatures[] = {{10.1, 10}, {10.2, 11}, {12.5, 13}, {14.5, 14}, {13.19, 13}};
  for (auto t : temperatures) {
    s1.range("B2").setValue(t.in);
    EXPECT_EQ(s1.range("C2").number(), t.cls) << t.in;
    s2.range("K3").setValue(t.in);
    EXPECT_EQ(s2.range("K6").number(), t.cls) << t.in;
  }
  s1.range("B3").setValue(2.9);
  EXPECT_EQ(s1.range("C3").number(), 3);
  s1.range("B3").setValue(1.29);
  EXPECT_EQ(s1.range("C3").number(), 1.2);
  struct Grid {
    double in, cls;
  } grid[] = {{0.065, 0.08}, {1.85, 2}, {0.064, 0.06}, {1.04, 1}, {0.3, 0.4}};
  for (auto g : grid) {
    s2.range("L3").setValue(g.in);
    EXPECT_EQ(s2.range("L6").number(), g.cls) << g.in;
  }
  // Option look-up: 15 °C uses the 14 °C block; an outlet value without velocities reads 0.
  s1.range("N90").setValue(15.0);
  s1.range("N91").setValue(1.8);
  EXPECT_EQ(s1.range("N92").number(), 2);
  EXPECT_EQ(s1.range("N93").number(), 2.4);
  s1.range("N91").setValue(1.7);
  EXPECT_TRUE(s1.range("N92").value().isError());
}

TEST_F(Database, VelocityPreferences) {
  useShipped();
  workbooks::Sheet s1 = sheet(1);
  const double at3[10] = {3, 2.8, 2.6, 2.4, 2.2, 2, 1.8, 1.6, 1.4, 1.2};
  const double at25[10] = {2.6, 2.4, 2.2, 2, 2, 1.8, 1.6, 1.4, 1.2, 1.2};
  s1.range("A87").setValue(3.0);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(s1.cells(87 + n, 2).number(), at3[n - 1]) << n;
    EXPECT_EQ(s1.cells(87 + n, 3).number(), at3[n - 1]) << n;
  }
  s1.range("A87").setValue(2.5);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(s1.cells(87 + n, 2).number(), at25[n - 1]) << n;
  // Process above regeneration reads the empty part of the tables.
  s1.range("B3").setValue(3.0);
  s1.range("B4").setValue(1.2);
  EXPECT_EQ(s1.range("F2").number(), 0);
  EXPECT_EQ(s1.range("K2").number(), 0);
}

TEST_F(Database, UnitCountsAndDewPoints) {
  struct Units {
    double ratio;
    int units;
  } cases[] = {{0.41, 1}, {1.0, 2}, {19.5, 20}};
  for (auto c : cases) EXPECT_EQ(workbooks::RotorSelectionWorkbook::unitCount(c.ratio).number, c.units) << c.ratio;
  EXPECT_TRUE(workbooks::RotorSelectionWorkbook::unitCount(20).isError());
  useShipped();
  workbooks::Sheet s2 = sheet(2);
  struct Dew {
    double t, d;
  } dew[] = {{-15, 1.0335}, {-40, 0.0789}, {-60, 0.0066}, {-75, 0.0007}};
  for (auto d : dew) EXPECT_EQ(s2.cells(2 + static_cast<int>(-(d.t + 15) * 10), 9).number(), d.d) << d.t;
}

TEST_F(Database, FreshAirSheetRanksOnlyTheRowsOfThisRun) {
  useFixture();
  auto& wb = rotor();
  workbooks::Sheet s2 = sheet(2), s3 = sheet(3);
  s2.range("K3").setValue(12.0);
  s2.range("M3").setValue(0.16);
  s2.range("N3").setValue(1000.0);
  s2.range("P4").setValue(1.0);
  wb.beginOptionBlocks();
  for (int j = 1; j <= 2; ++j) {
    s2.range("L3").setValue(j == 1 ? 1.4 : 1.2);
    wb.copyRankedRows(j);
  }
  // Rows 3..12 were copied; the stored totals of rows 13..32 (11..30) take no part.
  EXPECT_EQ(s3.range("A3").number(), 1);
  EXPECT_EQ(s3.range("B3").number(), s2.range("K87").number());
  double last = 0;
  for (int k = 0; k < 5; ++k) {
    const double t = s3.cells(33 + k, 28).number();
    EXPECT_GE(t, last);
    last = t;
  }
  EXPECT_GT(s3.range("AB33").number(), 30);
  EXPECT_EQ(s3.range("AG33").text(), "最小值");
}

}  // namespace
}  // namespace aridex::form15test
