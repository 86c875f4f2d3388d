// The coil workbook: the cooling-coil sheet's stored chain, the resistance
// cells, written formula cells and the reset by the host window.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "forms/text.h"
#include "support/headless.h"
#include "workbooks/CoilWorkbook.h"
#include "workbooks/Form8.h"

namespace {

using workbooks::CoilWorkbook;

double rel(double got, double want) { return want == 0 ? std::fabs(got) : std::fabs(got / want - 1); }

struct Expect {
  const char* cell;
  double value;
};

TEST(CoolingCoilSheet, StoredInputsGiveTheStoredChain) {
  CoilWorkbook wb;
  auto s = wb.sheet(CoilWorkbook::CoolingCoil);
  EXPECT_EQ(s.name(), "表冷计算");
  const Expect chain[] = {
      {"I293", 0.0272081}, {"I299", 105.1686}, {"C23", 85.0157},   {"I210", 0.62008},  {"I244", 0.993799},
      {"I315", 20.9746},   {"K324", 90.3201},  {"I324", 60.7419},  {"I335", 3.13261},  {"I190", 61.8212},
      {"I232", 2561.10},   {"I404", 56.4441},  {"I108", 66.7829},  {"I433", 0.699731}, {"I443", 0.5},
      {"I454", 0.199731},  {"I466", 35.6216},  {"I552", 86.9003},  {"I635", 3.51829},  {"C36", 35.6216},
      {"C37", 21},         {"C47", 56.4441},   {"C48", 66.7829},   {"C49", 86.9003},   {"C50", 3.51829},
  };
  for (const Expect& e : chain) {
    const auto v = s.range(e.cell).value();
    ASSERT_TRUE(v.isNumber()) << e.cell << " " << v.toText();
    EXPECT_LT(rel(v.number, e.value), 1e-5) << e.cell << " = " << v.toText();
  }
  EXPECT_NEAR(s.range("C49").number(), 86.900259119141964, 1e-11);
  EXPECT_EQ(s.range("K454").text(), "重新假设");
  EXPECT_EQ(s.range("C6").value().toText(), "0.46");  // the tube table holds text
  EXPECT_TRUE(s.range("C6").value().isText());
}

TEST(CoolingCoilSheet, AirTableRowFollowsTheWaterInletPlusFive) {
  CoilWorkbook wb;
  auto s = wb.sheet(CoilWorkbook::CoolingCoil);
  struct Case {
    double water, row;
  } cases[] = {{7, 20}, {15, 20}, {16, 30}, {36, 60}, {120, 140}};
  for (const Case& c : cases) {
    s.range("C53").setValue(c.water);
    EXPECT_EQ(s.range("B142").number(), c.row) << c.water;
  }
  s.range("C53").setValue(16.0);  // the 30 °C row: density 1.165 + 0.05
  EXPECT_NEAR(s.range("C137").number(), 1.215, 1e-12);
}

TEST(CoolingCoilSheet, DeviationMovesWithTheTrialAndTheDropDoesNot) {
  CoilWorkbook wb;
  auto s = wb.sheet(CoilWorkbook::CoolingCoil);
  const double drop = s.range("C49").number();
  const double eg = s.range("I443").number();
  s.range("C454").setValue(22.0);
  EXPECT_NEAR(s.range("I443").number(), eg - 1.0 / (35 - 7), 1e-12);  // Eg falls by 1/(t1 − tw1) per kelvin
  s.range("I293").setValue(0.02);  // humidity
  s.range("D53").setValue(12.0);   // water outlet
  EXPECT_EQ(s.range("C49").number(), drop);
  EXPECT_EQ(s.range("C37").number(), 22);
}

TEST(CoolingCoilSheet, WrittenFormulaCellsKeepTheirValues) {
  CoilWorkbook wb;
  auto s = wb.sheet(CoilWorkbook::CoolingCoil);
  s.range("I293").setValue(0.0235);
  s.range("I299").setValue("95.5");
  s.range("C20").setValue(30.0);  // the formulas would change both
  EXPECT_EQ(s.range("I293").number(), 0.0235);
  EXPECT_EQ(s.range("I299").number(), 95.5);
  EXPECT_EQ(s.range("C40").number(), 95.5);
  wb.reset();
  EXPECT_NEAR(s.range("I293").number(), 0.0272081, 1e-7);  // the formula is back
  s.range("C21").setValue(25.0);  // a drier inlet
  EXPECT_LT(s.range("I293").number(), 0.02);
}

TEST(CoolingCoilSheet, DiameterOutsideTheTubeTableGivesErrorValues) {
  CoilWorkbook wb;
  auto s = wb.sheet(CoilWorkbook::CoolingCoil);
  s.range("C5").setValue(10.0);
  EXPECT_EQ(s.range("C6").text(), "");
  for (const char* cell : {"C36", "C47", "C49", "C50", "I454"}) EXPECT_TRUE(s.range(cell).value().isError()) << cell;
  s.range("C5").setValue("12.7");  // typed text reads as its number
  EXPECT_EQ(s.range("C7").text(), "31.75");
  EXPECT_TRUE(s.range("C49").value().isNumber());
  // Equal water temperatures divide by zero in the water flow.
  s.range("D53").setValue(7.0);
  EXPECT_EQ(s.range("C23").text(), "#DIV/0!");
  EXPECT_TRUE(s.range("I454").value().isError());
}

TEST(CoilResistanceCells, DropOfTheDryCoilAtOnce) {
  testsupport::HeadlessProgram h;
  auto& p = h.program();
  auto cells = aridex::coilResistanceCells(p);
  EXPECT_NEAR(cells.airDrop().number(), 86.900259119141964, 1e-11);  // stored geometry
  cells.tubesPerRow().setValue("20");
  cells.rows().setValue("6");
  cells.faceLength().setValue("1000");
  cells.airflow().setValue(4000.0);
  const double fresh = cells.airDrop().number();
  EXPECT_GT(fresh, 0);
  // A cooling rating leaves its tube, fin pitch and water inlet behind.
  auto s = aridex::coilWorkbook(p).sheet(CoilWorkbook::CoolingCoil);
  s.range("C5").setValue("12.7");
  s.range("C10").setValue("2.2");
  s.range("C53").setValue("16");
  const double inherited = cells.airDrop().number();
  EXPECT_NE(inherited, fresh);
  // Unloading the host returns the stored document.
  p.unload<aridex::Form8>();
  EXPECT_NEAR(aridex::coilResistanceCells(p).airDrop().number(), 86.900259119141964, 1e-11);
  auto again = aridex::coilWorkbook(p).sheet(CoilWorkbook::CoolingCoil);
  EXPECT_EQ(again.range("C454").number(), 21);
  EXPECT_EQ(forms::format(again.range("C36").number(), "0.00"), "35.62");
}

TEST(CoilResistanceCells, NumberAndNumericTextAlike) {
  CoilWorkbook a, b;
  workbooks::CoilResistanceCells ca(a), cb(b);
  ca.airflow().setValue(3100.0);
  cb.airflow().setValue("3100");
  ca.faceLength().setValue(900.0);
  cb.faceLength().setValue("900");
  EXPECT_EQ(ca.airDrop().number(), cb.airDrop().number());
}

}  // namespace
