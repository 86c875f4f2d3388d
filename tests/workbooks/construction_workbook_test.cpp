// The construction workbook: the worked constructions, the permeability
// words, the envelope type thresholds and the condensation results.
#include <gtest/gtest.h>

#include <string>

#include "workbooks/ConstructionWorkbook.h"

namespace {

using workbooks::CellValue;
using workbooks::ConstructionWorkbook;
namespace cw = workbooks::construction;

struct Layer {
  const char* name;
  double thickness, conductivity, density, storage, specificHeat;
  CellValue permeability;
};

// Layer i, from 1 to 12, uses column i for name, density and storage, and column i + 12 of the
// same rows for thickness (mm), conductivity and specific heat: layer 1 takes columns 1 and 13. An
// i above 12 would write into the second block.
void setLayer(ConstructionWorkbook& wb, int i, const Layer& l) {
  auto s = wb.sheet(1);
  s.cells(cw::NameRow, i).setValue(CellValue::ofText(l.name));
  s.cells(cw::NameRow, i + 12).setValue(l.thickness);
  s.cells(cw::DensityRow, i).setValue(l.density);
  s.cells(cw::DensityRow, i + 12).setValue(l.conductivity);
  s.cells(cw::StorageRow, i).setValue(l.storage);
  s.cells(cw::StorageRow, i + 12).setValue(l.specificHeat);
  s.cells(cw::PermeabilityRow, i).setValue(l.permeability);
}

// number() reads an error as 0, so a check against 0 through this helper can't tell the two apart;
// tests that expect errors use value() or text().
double at(ConstructionWorkbook& wb, const char* cell) { return wb.sheet(1).range(cell).number(); }

void threeLayers(ConstructionWorkbook& wb) {
  setLayer(wb, 1, {"水泥砂浆", 20, 0.93, 1800, 11.37, 1.05, CellValue::of(0.000021)});
  setLayer(wb, 2, {"砖", 240, 0.81, 1800, 10.63, 1.05, CellValue::of(1.05e-5)});
  setLayer(wb, 3, {"水泥砂浆", 20, 0.93, 1800, 11.37, 1.05, CellValue::of(0.000021)});
}

TEST(ConstructionWorkbook, ValuesAtLoad) {
  ConstructionWorkbook wb;
  EXPECT_NEAR(at(wb, "D2"), 1.2e-9, 1e-20);
  EXPECT_NEAR(at(wb, "E2"), 0.8 / 0.15, 1e-9);
  EXPECT_EQ(at(wb, "F2"), 0);
  EXPECT_EQ(at(wb, "G2"), 0);
  EXPECT_NEAR(at(wb, "R2"), 5.49e-12, 1e-14);
  EXPECT_EQ(at(wb, "I2"), 4);
  EXPECT_NEAR(at(wb, "M4"), 31.533, 5e-4);
  EXPECT_NEAR(at(wb, "M11"), 2.2, 1e-6);
  EXPECT_EQ(wb.sheet(1).range("X9").text(), "3-4");
  EXPECT_EQ(wb.sheet(1).range("X16").text(), "1-2");
}

TEST(ConstructionWorkbook, ThreeLayerWall) {
  ConstructionWorkbook wb;
  threeLayers(wb);
  // To three significant digits.
  struct Expect {
    const char* cell;
    double value, tolerance;
  };
  // E2 is 0.8 / (0.15 + 0.3393) ≈ 1.635, where 0.3393 sums thickness in metres over conductivity.
  // R2 sums each such resistance times storage: 0.489 + 3.150 ≈ 3.64. G2 is 0.28 × 1800 = 504, and
  // F2 is 504 × 1.05 = 529.2.
  const Expect cases[] = {{"D2", 280, 1e-6},     {"E2", 1.63, 0.005}, {"R2", 3.64, 0.005}, {"I2", 3, 0},
                          {"G2", 504, 1e-6},     {"F2", 529.2, 0.05}, {"H2", 24800, 50},   {"M4", 33.4, 0.05},
                          {"M11", -1.61, 0.005}, {"N6", 1130, 5},     {"N13", 984, 0.5}};
  for (const Expect& e : cases) EXPECT_NEAR(at(wb, e.cell), e.value, e.tolerance) << e.cell;
}

TEST(ConstructionWorkbook, AirLayerResistanceAddsNoInertiaNorVapourResistance) {
  ConstructionWorkbook wb;
  // An ordinary 100 mm layer marked 防水 gets a vapour resistance of 4000 in the test below, yet row
  // 12 must stay 0 for this air layer.
  setLayer(wb, 1, {"空气层", 50, 0.03, 1.2, 0, 1, CellValue::ofText("防水")});
  EXPECT_NEAR(wb.sheet(1).cells(4, 1).number(), 2.71, 0.005);
  EXPECT_NEAR(wb.sheet(1).cells(6, 1).number(), 3.46, 0.01);
  EXPECT_NEAR(wb.sheet(1).cells(35, 1).number(), 0.862, 0.001);
  EXPECT_NEAR(wb.sheet(1).cells(41, 1).number(), 0.179, 0.001);
  EXPECT_EQ(wb.sheet(1).cells(10, 1).number(), 0);
  EXPECT_EQ(wb.sheet(1).cells(12, 1).number(), 0);
  EXPECT_FALSE(wb.airLayerUndefined());
  // A winter other side at -22 °C makes the winter mean 0 °C: no convection term.
  wb.sheet(1).range("L2").setValue(-22.0);
  EXPECT_TRUE(wb.sheet(1).cells(6, 1).value().isError());
  EXPECT_TRUE(wb.airLayerUndefined());
}

// A number gives thickness / permeability / 1000, here 100 / 0.0001 / 1000 = 1000. An unknown word
// gives #VALUE!, and an empty cell counts as zero. Either error spreads to H2 and X9 but leaves
// the heat transfer in E2 alone.
TEST(ConstructionWorkbook, PermeabilityWords) {
  struct Case {
    CellValue mu;
    std::string h;  // vapour resistance of a 100 mm layer, or the error
  };
  const Case cases[] = {
      {CellValue::ofText("防水"), "4000"},    {CellValue::ofText("不防水"), "0"}, {CellValue::ofText("-"), "0"},
      {CellValue::ofText("不确定"), "0"},     {CellValue::ofText("--"), "0"},     {CellValue::of(0.0001), "1000"},
      {CellValue::ofText("潮湿"), "#VALUE!"}, {CellValue::of(0), "#DIV/0!"},      {CellValue::empty(), "#DIV/0!"}};
  for (const Case& c : cases) {
    ConstructionWorkbook wb;
    setLayer(wb, 1, {"材料", 100, 1, 1000, 1, 1, c.mu});
    EXPECT_EQ(wb.sheet(1).cells(12, 1).text(), c.h) << c.mu.toText();
    if (c.h[0] == '#') {
      EXPECT_TRUE(wb.sheet(1).range("H2").value().isError());
      EXPECT_TRUE(wb.sheet(1).range("X9").value().isError());
      EXPECT_FALSE(wb.sheet(1).range("E2").value().isError());
    }
  }
}

TEST(ConstructionWorkbook, EnvelopeTypeAtTheThresholds) {
  const std::pair<double, double> cases[] = {{1.5, 4}, {1.49, 4}, {4.1, 3}, {4.15, 2}, {5.99, 2}, {6, 1}, {9, 1}};
  for (auto [inertia, type] : cases) {
    ConstructionWorkbook wb;
    // Layer 1 at 1000 mm and conductivity 1 has a resistance of 1, so R2 equals the storage
    // written. The other layers' tiny inertia from load must be zeroed, or it would upset the
    // exact comparison and the values lying right on a threshold.
    for (int i = 2; i <= 12; ++i) wb.sheet(1).cells(cw::StorageRow, i).setValue(0.0);
    setLayer(wb, 1, {"材料", 1000, 1, 1000, inertia, 1, CellValue::of(0.0001)});
    EXPECT_EQ(at(wb, "R2"), inertia);
    EXPECT_EQ(at(wb, "I2"), type) << inertia;
  }
}

TEST(ConstructionWorkbook, CondensingInterfaces) {
  ConstructionWorkbook wb;
  threeLayers(wb);
  auto s = wb.sheet(1);
  // Twelve layers have eleven interfaces, in columns 13 to 23. Rows 8 and 15 hold the summer and
  // winter saturation pressures, compared with the vapour pressures in rows 6 and 13. Writing
  // 99999 rules condensation out; the 10 written later forces it.
  for (int j = 1; j <= 11; ++j) {
    s.cells(8, j + 12).setValue(99999.0);
    s.cells(15, j + 12).setValue(99999.0);
  }
  EXPECT_EQ(s.range("X9").value(), CellValue::of(0));
  EXPECT_EQ(at(wb, "AB9"), 0);
  EXPECT_EQ(s.range("X16").value(), CellValue::of(0));
  // Summer reports the outermost, winter the innermost condensing interface.
  for (int j : {2, 5}) {
    s.cells(8, j + 12).setValue(10.0);
    s.cells(15, j + 12).setValue(10.0);
  }
  EXPECT_EQ(s.range("X9").text(), "2-3");
  EXPECT_EQ(s.range("X16").text(), "5-6");
  EXPECT_EQ(at(wb, "Y9"), 10);
  EXPECT_NEAR(at(wb, "Z9"), 20 / 0.000021 / 1000 + 240 / 1.05e-5 / 1000, 1e-6);
  EXPECT_NEAR(at(wb, "AA9"), at(wb, "H2") - at(wb, "Z9"), 1e-9);
  // Vapour arriving from one side less vapour leaving on the other: 990 / 952.4 + 4260 / 23809.5 ≈
  // 1.218. Z9 covers layers 1 and 2, and AA9 the rest.
  EXPECT_NEAR(at(wb, "AB9"), (1000 - 10) / at(wb, "AA9") - (10 - 4270) / at(wb, "Z9"), 1e-12);
  // A pressure equal to the saturation pressure does not condense.
  s.cells(8, 14).setValue(s.cells(6, 14).number());
  s.cells(15, 17).setValue(s.cells(13, 17).number());
  EXPECT_EQ(s.range("X9").text(), "5-6");
  EXPECT_EQ(s.range("X16").text(), "2-3");
}

TEST(ConstructionWorkbook, NoVapourResistanceOutsideTheCondensingInterface) {
  ConstructionWorkbook wb;
  threeLayers(wb);
  auto s = wb.sheet(1);
  // 不防水 gives layer 1 no vapour resistance. With interface 1-2 the only one condensing, that layer
  // is all that lies outside it, so Z9 is 0 and AB9 divides by zero.
  s.cells(cw::PermeabilityRow, 1).setValue(CellValue::ofText("不防水"));
  for (int j = 1; j <= 11; ++j) s.cells(8, j + 12).setValue(j == 1 ? 1.0 : 99999.0);
  EXPECT_EQ(s.range("X9").text(), "1-2");
  EXPECT_EQ(s.range("AB9").text(), "#DIV/0!");
}

}  // namespace
