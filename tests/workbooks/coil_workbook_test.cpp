// The coil workbook: the cooling-coil sheet's stored chain, the resistance
// cells, written formula cells and the reset by the host window.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "components/coil_reference.h"
#include "forms/text.h"
#include "support/headless.h"
#include "workbooks/CoilWorkbook.h"
#include "workbooks/Form8.h"

namespace {

using workbooks::CoilWorkbook;

// Falls back to the absolute size of got when want is zero, which avoids a division by zero. A
// reading of 105.17 for 105.1686 gives about 1.3e-5.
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
      {"I293", 0.0272081}, {"I299", 105.1686}, {"C23", 85.0157},  {"I210", 0.62008},  {"I244", 0.993799},
      {"I315", 20.9746},   {"K324", 90.3201},  {"I324", 60.7419}, {"I335", 3.13261},  {"I190", 61.8212},
      {"I232", 2561.10},   {"I404", 56.4441},  {"I108", 66.7829}, {"I433", 0.699731}, {"I443", 0.5},
      {"I454", 0.199731},  {"I466", 35.6216},  {"I552", 86.9003}, {"I635", 3.51829},  {"C36", 35.6216},
      {"C37", 21},         {"C47", 56.4441},   {"C48", 66.7829},  {"C49", 86.9003},   {"C50", 3.51829},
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

// The inlet plus 5 is rounded up to a table row: 15 + 5 = 20 stays on row 20, 16 + 5 = 21 moves up
// to 30, 36 + 5 = 41 goes to 60 and 120 + 5 = 125 goes to 140.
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

// Eg in I443 is (t1 − t2) / (t1 − tw1), with the trial outlet t2 from C454. The stored 21 gives
// (35 − 21) / (35 − 7) = 0.5, and 22 gives 13 / 28 ≈ 0.464. C49 is compared exactly, since the
// trial, the humidity and the water outlet must not enter its chain.
TEST(CoolingCoilSheet, DeviationMovesWithTheTrialAndTheDropDoesNot) {
  CoilWorkbook wb;
  auto s = wb.sheet(CoilWorkbook::CoolingCoil);
  const double drop = s.range("C49").number();
  const double eg = s.range("I443").number();
  s.range("C454").setValue(22.0);
  EXPECT_NEAR(s.range("I443").number(), eg - 1.0 / (35 - 7), 1e-12);  // Eg falls by 1/(t1 − tw1) per kelvin
  s.range("I293").setValue(0.02);                                     // humidity
  s.range("D53").setValue(12.0);                                      // water outlet
  EXPECT_EQ(s.range("C49").number(), drop);
  EXPECT_EQ(s.range("C37").number(), 22);
}

// A value written to a formula cell replaces the formula until reset(), and dependent cells read
// the written value: C40 shows the 95.5 put into I299. The sheet handle stays usable across the
// reset.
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
  s.range("C21").setValue(25.0);                           // a drier inlet
  EXPECT_LT(s.range("I293").number(), 0.02);
}

// C5 selects the tube table row. With no row for 10.0, C6 shows an empty text and errors run
// through to the heat, the drops and the deviation. A listed diameter brings the numbers back
// without a reset.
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
  // These inputs are not among the four set through cells, but both routes reach the same
  // workbook. They therefore stay in force and change the next drop, although geometry and airflow
  // are the same: a result depends on earlier writes until the host is unloaded.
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

namespace {

// The inlet of a coil sheet's stored state by its own step 5 (dry and wet bulb).
void storedInlet(double t1, double ts1, double& d1, double& h1) {
  auto lnp = [](double T) {
    return -5800.2206 / T + 1.3914993 - 0.04860239 * T + 4.1764768E-5 * T * T - 1.4452093E-8 * T * T * T +
           6.5459673 * std::log(T);
  };
  // Vapour pressure in Pa: the saturation pressure at the wet bulb (lnp takes kelvin) less about
  // 67.2 Pa for each kelvin between dry and wet bulb. At t1 = ts1 the second term vanishes and the
  // air is saturated.
  const double pq = std::exp(lnp(ts1 + 273.15)) - 6.635E-4 * 101325 * (t1 - ts1);
  d1 = 0.622 * pq / (101325 - pq);
  // Needs d1 from the line above. For t1 = 35 and d1 = 0.0272081 it gives 35.35 + 69.82 = 105.17,
  // in agreement with I293 and I299 of the cooling sheet.
  h1 = 1.01 * t1 + d1 * (2501 + 1.86 * t1);
}

// Each sheet is compared with coilref, fed with the sheet's own rows, tubes, airflow and inlet
// state, while fluid data and conductivities are given here. Both sides use the same trial
// temperature, so they must agree even where the deviation is not small.
TEST(HeatingCoilSheets, StoredStatesAgainstTheSheetFormulas) {
  CoilWorkbook wb;
  struct Case {
    int sheet;
    coilref::Kind kind;
    double trial, tube, fin;
    const char *deviation, *absolute, *flow;
  } cases[] = {{CoilWorkbook::HotWaterCoil, coilref::Kind::HotWater, 73, 398, 204, "I446", "I450", "C23"},
               {CoilWorkbook::SteamCoil, coilref::Kind::Steam, 133.2, 15.2, 204, "I446", "I450", "C23"}};
  for (const Case& c : cases) {
    auto s = wb.sheet(c.sheet);
    coilref::Input in;
    in.kind = c.kind;
    in.d0 = 15.88, in.rows = s.range("C14").number(), in.tubes = s.range("C13").number();
    in.finPitch = s.range("C10").number(), in.length = s.range("C15").number(), in.airflow = s.range("C19").number();
    in.t1 = s.range("C20").number();
    storedInlet(in.t1, s.range("C21").number(), in.d1, in.h1);
    in.lamTube = c.tube, in.lamFin = c.fin;
    if (c.kind == coilref::Kind::HotWater) {
      in.tw1 = 80, in.tw2 = 60, in.rhoAir = 1.0;  // the table's 80 °C density, nothing added
    } else {
      // The same values as the 0.5 row in the steam property test below, which is the row the
      // steam sheet uses when loaded.
      in.steamT = 151.866, in.latent = 2108.23, in.rhoS = 2.66766, in.cpS = 2.31198, in.lamS = 2.9078;
      in.muS = 1.40554E-5, in.rhoAir = 0.854;  // 151.866 − 5 enters the 140 °C row
    }
    coilref::Result r;
    // Fills r and returns the absolute deviation, so it has to run before the chain array copies
    // the fields of r.
    const double absDev = coilref::sheetAt(in, c.trial, r);
    SCOPED_TRACE(c.sheet);
    const Expect chain[] = {{"C36", r.q},   {"C37", c.trial}, {"C41", r.h2},  {"C47", r.ks}, {"C48", r.area},
                            {"C49", r.dpa}, {"C50", r.dpw},   {"I210", r.vw}, {c.flow, r.w}, {c.absolute, absDev}};
    for (const Expect& e : chain) EXPECT_LT(rel(s.range(e.cell).number(), e.value), 1e-9) << e.cell;
    EXPECT_EQ(s.range("K450").text(), absDev >= 0.001 ? "重新假设" : "假设合适");
  }
  auto hot = wb.sheet(CoilWorkbook::HotWaterCoil);
  EXPECT_EQ(hot.range("C450").number(), 73);  // the trial follows C55 until written
  EXPECT_EQ(hot.range("B140").number(), 75);
  EXPECT_EQ(hot.range("C137").number(), 1);
  // With an inlet of 35 this is (73 − 35) / (80 − 35): the air's rise over the largest rise that
  // 80 °C water allows.
  EXPECT_NEAR(hot.range("I439").number(), 38.0 / 45, 1e-15);
  auto steam = wb.sheet(CoilWorkbook::SteamCoil);
  EXPECT_EQ(steam.range("C448").text(), "151.866");
  EXPECT_EQ(steam.range("D448").text(), "2108.23");
  EXPECT_NEAR(steam.range("C29").number(), 1.40554E-5 / 2.66766, 1e-20);
  EXPECT_EQ(steam.range("I422").number(), steam.range("I299").number() / steam.range("I320").number());
  EXPECT_EQ(steam.range("C53").text(), "");  // no water block
}

// The pressure goes into C446 of the steam coil sheet, and row 97 of the property sheet shows the
// row it selects. Equality is exact because table entries pass through unchanged; G97 is derived,
// as mu / rho.
TEST(SteamPropertySheet, TenthRowsAndTheOneOnePointOneRow) {
  CoilWorkbook wb;
  auto t = wb.sheet(CoilWorkbook::SteamProperties);
  auto s = wb.sheet(CoilWorkbook::SteamCoil);
  EXPECT_EQ(t.name(), "蒸汽性能参数");
  struct Row {
    double p, k, tsat, hfg, rho, cp, mu;
  } rows[] = {{0.1, 2.4, 99.6324, 2257.63, 0.590207, 2.04274, 1.22558E-5},
              {0.2, 2.6, 120.241, 2201.74, 1.12885, 2.12667, 1.29635E-5},
              {0.3, 2.725, 133.555, 2163.67, 1.65053, 2.19511, 1.34231E-5},
              {0.4, 2.8308, 143.643, 2133.61, 2.16237, 2.25591, 1.37715E-5},
              {0.5, 2.9078, 151.866, 2108.23, 2.66766, 2.31198, 1.40554E-5},
              {0.6, 2.9848, 158.863, 2085.98, 3.1683, 2.36481, 1.42967E-5},
              {0.7, 3.0632, 164.983, 2065.97, 3.66555, 2.41524, 1.45076E-5},
              {0.8, 3.1422, 170.444, 2047.67, 4.16026, 2.46383, 1.46956E-5},
              {0.9, 3.2212, 175.388, 2030.7, 4.65307, 2.51095, 1.48658E-5},
              {1.0, 3.3, 179.916, 2014.83, 5.14448, 2.55689, 1.50217E-5},
              {1.1, 3.379, 184.1, 1999.86, 5.63484, 2.60659, 1.51645E-5}};
  for (const Row& r : rows) {
    s.range("C446").setValue(forms::format(r.p, "0.0"));
    SCOPED_TRACE(r.p);
    EXPECT_EQ(t.range("B97").number(), r.k);
    EXPECT_EQ(t.range("C97").number(), r.tsat);
    EXPECT_EQ(t.range("D97").number(), r.hfg);
    EXPECT_EQ(t.range("E97").number(), r.rho);
    EXPECT_EQ(t.range("F97").number(), r.cp);
    EXPECT_EQ(t.range("G97").number(), r.mu / r.rho);
  }
  // A pressure without a row is neither interpolated nor moved to the nearest one. The lookup
  // gives #N/A, and the error carries over to the coil sheet's saturation temperature and
  // deviation.
  s.range("C446").setValue(1.25);  // no row
  EXPECT_EQ(t.range("C97").text(), "#N/A");
  EXPECT_EQ(s.range("C448").text(), "#N/A");
  EXPECT_TRUE(s.range("I450").value().isError());
}

}  // namespace
