// The unit model designation: the rules, both families and all three
// scheme types, and the build through Form34.Text163.
#include <gtest/gtest.h>

#include "loads/Form12.h"
#include "schemes/Form34.h"
#include "schemes/ModelDesignation.h"
#include "snapshot_fixture.h"

namespace {

using namespace aridex;
using aridex::designation::Family;

TEST(Designation, Rules) {
  using namespace aridex::designation;
  EXPECT_EQ(capacityText("5550"), "55.5");
  EXPECT_EQ(capacityText("5500"), "55");
  EXPECT_EQ(capacityText("12345"), "123.5");  // half away from zero
  EXPECT_EQ(capacityText("abc"), "0");
  const std::pair<const char*, const char*> sizes[] = {{"3499", "01"},  {"3500", "02"},  {"5499", "02"},
                                                       {"5500", "03"},  {"9000", "04"},  {"17999", "04"},
                                                       {"18000", "05"}, {"25000", "06"}, {"", "01"}};
  for (const auto& [airflow, code] : sizes) EXPECT_EQ(airflowSizeCode(airflow), code) << airflow;
  // Whole numbers round an exact half to the even neighbour, hundreds away from zero.
  EXPECT_EQ(wholeNumberText("3500.5"), "3500");
  EXPECT_EQ(wholeNumberText("3501.5"), "3502");
  EXPECT_EQ(wholeNumberText("3500.51"), "3501");
  EXPECT_EQ(hundredsText("7250"), "73");
  EXPECT_EQ(hundredsText("7249"), "72");
  struct Heat {
    int electric, steam;
    const char *pub, *edition;
  };
  for (const Heat& h : {Heat{1, 0, "D", "E"}, Heat{0, 1, "Z", "S"}, Heat{1, 1, "D/Z", "ES"}, Heat{0, 0, "", ""},
                        Heat{2, 0, "", ""}}) {
    EXPECT_EQ(heatingLetters(Family::Public, h.electric, h.steam), h.pub);
    EXPECT_EQ(heatingLetters(Family::Edition, h.electric, h.steam), h.edition);
  }
  const std::tuple<double, const char*, const char*> depths[] = {
      {200, "H", "AA"}, {300, "H1", "AA"}, {400, "H2", "AB"}, {250, "", ""}, {0, "", ""}};
  for (const auto& [depth, pub, edition] : depths) {
    EXPECT_EQ(rearWheelCode(Family::Public, depth), pub);
    EXPECT_EQ(rearWheelCode(Family::Edition, depth), edition);
  }
}

TEST(Designation, EveryFamilyAndType) {
  designation::Inputs in;
  in.electric = 1;
  in.unitOutdoor = "3000";
  in.unitWheelOutlet = "5000.5";
  in.unitSupply = "7250";
  in.ldpOutdoor = "5500";
  in.ldpSupply = "3500";
  in.ldpFrontWheelOutlet = "3500";
  in.ldpMidCoilOutlet = "3500";
  in.selectedRow = 2;
  in.rearWheelDepth = 300;
  in.unitCount = 2;
  in.ahuSupply = "6000";
  struct Case {
    Family family;
    int type;
    const char *code, *title;
  };
  const Case cases[] = {
      {Family::Public, 1, nullptr, "DRV30-5000D-73PLUS"},
      {Family::Edition, 1, nullptr, "ZRA-72.5E/02A"},
      {Family::Public, 2, "DRV55-3500D-H1", "DRV55-3500D-H1*2台"},
      {Family::Edition, 2, "ZRB-35E/0202AA", "ZRB-35E/0202AA2台"},
      {Family::Public, 3, nullptr, "AHV-6000"},
      {Family::Edition, 3, nullptr, "ZRC-6000"},
  };
  for (const Case& c : cases) {
    const auto out = designation::build(c.family, c.type, in);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->title, c.title);
    EXPECT_EQ(out->code.has_value(), c.code != nullptr);
    if (c.code) {
      EXPECT_EQ(*out->code, c.code);
    }
  }
  EXPECT_FALSE(designation::build(Family::Public, 0, in));
  EXPECT_FALSE(designation::build(Family::Public, 4, in));
  // No selected row: unit count 0, no depth code.
  in.selectedRow = 0;
  EXPECT_EQ(designation::build(Family::Public, 2, in)->title, "DRV55-3500D-*0台");
}

TEST_F(SnapshotFixture, TextChangeBuildsFromTheSelectionWindows) {
  fillLowDewPoint();
  setTextOf(p().form<Form15>(), "Text12", "5500");
  setTextOf(p().form<Form15>(), "Text21", "3500");
  setTextOf(p().form<Form15>(), "Text14", "3500");
  setTextOf(p().form<Form15>(), "Text17", "3500");
  selectCandidateRow(2, 300, 2);
  Form12& load = p().form<Form12>();
  load.Check6.setValue(1);
  load.Check7.setValue(0);
  Form34& snap = p().form<Form34>();
  snap.Text163.setText("2");
  EXPECT_EQ(snap.Text165.text(), "DRV55-3500D-H1");
  EXPECT_EQ(snap.Label1.caption(), "DRV55-3500D-H1*2台");

  // The edition family.
  snap.Text163.setText("0");
  edition("1");
  snap.Text163.setText("2");
  EXPECT_EQ(snap.Text165.text(), "ZRB-35E/0202AA");
  EXPECT_EQ(snap.Label1.caption(), "ZRB-35E/0202AA2台");

  // The row frame off the row positions selects no row.
  snap.Text163.setText("0");
  p().form<Form15>().control("Image1")->setTop(445);
  snap.Text163.setText("2");
  EXPECT_EQ(snap.Label1.caption(), "ZRB-35E/02020台");

  // "0", or an edition switch that is neither 0 nor 1, changes nothing.
  snap.Text163.setText("0");
  EXPECT_EQ(snap.Label1.caption(), "ZRB-35E/02020台");
  edition("2");
  snap.Text163.setText("3");
  EXPECT_EQ(snap.Label1.caption(), "ZRB-35E/02020台");
  EXPECT_EQ(snap.Text165.text(), "ZRB-35E/0202");
}

TEST_F(SnapshotFixture, AirHandlingUnitTakesTheSupplyCaption) {
  setTextOf(p().form<Form23>(), "Label30", "6000");
  Form34& snap = p().form<Form34>();
  snap.Text165.setText("previous");
  snap.Text163.setText("3");
  EXPECT_EQ(snap.Label1.caption(), "AHV-6000");
  EXPECT_EQ(snap.Text165.text(), "previous");
}

}  // namespace
