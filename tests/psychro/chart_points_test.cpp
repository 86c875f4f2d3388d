// The chart's point store, the multi-point mode, the state plot, the clicks,
// the cursor readout and the pressure edit, driven through the controls.
#include "chart_fixture.h"

using charttest::ChartTest;
using charttest::Drawn;
using charttest::Fractions;
using charttest::num;
using forms::DrawKind;
using forms::rgb;

namespace {

class PointsTest : public ChartTest {
 protected:
  void SetUp() override {
    // Colour components 0.5 → 128; k = int(0.25·21) − 10 = −5 → dx = −0.5;
    // 0.75 picks the lower letter place, dy = −√(3 − 0.25).
    chart().setRandomSource(Fractions({0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.25, 0.75}));
    chart().show();  // the mouse reaches a shown picture only
  }
  void add(const char* first, const char* second) {
    chart().Text11.setText(first);
    chart().Text12.setText(second);
    chart().Command1.press();
  }
  // Drawn items after the last background (the last "焓值kj/kg" title).
  std::vector<Drawn> overlay() {
    std::vector<Drawn> all = drawn();
    std::size_t i = all.size();
    while (i > 0 && all[i - 1].text != "焓值kj/kg") --i;
    return {all.begin() + static_cast<long>(i), all.end()};
  }
  std::vector<Drawn> overlayOf(DrawKind kind) {
    std::vector<Drawn> out;
    for (const Drawn& d : overlay())
      if (d.kind == kind) out.push_back(d);
    return out;
  }
  const double dy = -std::sqrt(3 - 0.25);
};

TEST_F(PointsTest, TheWindowHoldsItsControlsOnThePicture) {
  aridex::Form41& f = chart();
  EXPECT_EQ(f.controls().size(), 49u);  // the picture and the 48 controls lying on it
  for (forms::Control* c : f.controls())
    if (c != &f.Picture1) {
      EXPECT_EQ(c->container(), &f.Picture1) << c->name();
    }
  struct Expected {
    forms::Control* control;
    double left, top, width, height;
    bool visible;
  };
  for (const Expected& e : {Expected{&f.Text1, 6240, 9360, 855, 270, true},
                            Expected{&f.Command3, 5160, 9720, 1695, 375, true},
                            Expected{&f.List1[6], 13800, 8280, 495, 1860, true},
                            Expected{&f.Label1[12], 7320, 6960, 1815, 255, true},
                            Expected{&f.Command6, 12120, 6960, 2175, 255, false},
                            Expected{&f.Text16, 6000, 7320, 975, 270, false},
                            Expected{&f.Text13, 6000, 8040, 975, 270, false}}) {
    SCOPED_TRACE(e.control->name());
    EXPECT_EQ(e.control->left(), e.left);
    EXPECT_EQ(e.control->top(), e.top);
    EXPECT_EQ(e.control->width(), e.width);
    EXPECT_EQ(e.control->height(), e.height);
    EXPECT_EQ(e.control->visible(), e.visible);
  }
  EXPECT_EQ(f.Picture1.backColor(), rgb(192, 192, 255));
  EXPECT_EQ(f.backColor(), rgb(255, 192, 192));
  EXPECT_EQ(f.Label1[10].caption(), "序号 温度  含湿量    参数    数值    参数    数值");
  EXPECT_EQ(f.Label1[9].font().size, 7.5);
  EXPECT_FALSE(f.maxButton());
}

TEST_F(PointsTest, PairBoxesOfferTheEnginesPairs) {
  aridex::Form41& f = chart();
  EXPECT_EQ(f.Combo1.text(), "干球温度℃");
  EXPECT_EQ(f.Combo2.text(), "含湿量g/kg");
  EXPECT_EQ(f.Combo2.listCount(), 5);
  f.Text11.setText("1");
  f.Combo1.pick(2);
  EXPECT_EQ(f.Combo2.listCount(), 2);
  EXPECT_EQ(f.Combo2.list(0), "相对湿度%");
  EXPECT_EQ(f.Combo2.list(1), "焓值kj/kg");
  EXPECT_EQ(f.Combo2.text(), "相对湿度%");
  EXPECT_EQ(f.Text11.text(), "");
  f.Combo1.pick(4);
  EXPECT_EQ(f.Combo2.listCount(), 1);
  EXPECT_EQ(f.Combo2.text(), "焓值kj/kg");
  // The combo boxes change only by picking.
  int key = 'x';
  f.Combo1.onKeyPress(key);
  EXPECT_EQ(key, 0);
}

TEST_F(PointsTest, AddingStoresTheEnginesStateInTheSevenListsUpToTenPoints) {
  aridex::Form41& f = chart();
  EXPECT_FALSE(f.Command1.enabled());
  f.Check1.setValue(1);
  EXPECT_TRUE(f.Command1.enabled());
  EXPECT_EQ(f.Text13.text(), "1");
  add("25", "10");
  auto s = engineState(0, "25", 4, "10");
  EXPECT_EQ(rows(0), std::vector<std::string>{"A"});
  EXPECT_EQ(rows(1), std::vector<std::string>{s[aridex::air::DryBulb]});
  EXPECT_EQ(rows(2), std::vector<std::string>{s[aridex::air::MoistureContent]});
  EXPECT_EQ(rows(3), std::vector<std::string>{"干球温度℃"});
  EXPECT_EQ(rows(4), std::vector<std::string>{"25"});
  EXPECT_EQ(rows(5), std::vector<std::string>{"含湿量g/kg"});
  EXPECT_EQ(rows(6), std::vector<std::string>{"10"});
  EXPECT_EQ(f.Text16.text(), "1");
  // Marker of radius 0.2 filled black in the drawn colour, letter shifted (−1, +1).
  std::vector<Drawn> circles = overlayOf(DrawKind::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0].d1, 10, 1e-9);
  EXPECT_NEAR(circles[0].t1, 25, 1e-9);
  EXPECT_NEAR(circles[0].radius, 0.2, 1e-9);
  EXPECT_EQ(circles[0].color, rgb(128, 128, 128));
  EXPECT_TRUE(circles[0].filled);
  EXPECT_EQ(circles[0].fillColor, forms::kColorBlack);
  EXPECT_EQ(circles[0].width, 2);
  std::vector<Drawn> letters = overlayOf(DrawKind::Text);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].text, "A");
  EXPECT_NEAR(letters[0].d1, 10 - 0.5 - 1, 1e-9);
  EXPECT_NEAR(letters[0].t1, 25 + dy + 1, 1e-9);
  EXPECT_TRUE(overlayOf(DrawKind::Line).empty());

  // A second point by relative humidity is joined to the first.
  f.Combo1.pick(0);
  f.Combo2.pick(2);
  add("30", "40");
  std::vector<Drawn> lines = overlayOf(DrawKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].d1, 10, 1e-9);
  EXPECT_NEAR(lines[0].t2, 30, 1e-9);
  EXPECT_EQ(rows(5)[1], "相对湿度%");
  for (int n = 3; n <= 10; ++n) add(std::to_string(10 + n).c_str(), "50");
  EXPECT_EQ(rows(0).back(), "J");
  EXPECT_EQ(f.Text16.text(), "10");
  add("20", "50");
  EXPECT_EQ(f.List1[0].listCount(), 10);
}

TEST_F(PointsTest, AddingNeedsNumbersAndAStateTheEngineCanCompute) {
  aridex::Form41& f = chart();
  f.Check1.setValue(1);
  add("25", "abc");
  EXPECT_EQ(f.List1[0].listCount(), 0);
  EXPECT_EQ(f.Text12.foreColor(), forms::kColorRed);
  add("25", "10");
  EXPECT_EQ(f.Text12.foreColor(), forms::kColorWindowText);
  // Dry bulb 25 °C with enthalpy 10 kJ/kg: "焓值过小 ", the engine has no state.
  f.Combo2.pick(4);
  add("25", "10");
  EXPECT_EQ(h.dialogs().last().text, "焓值过小 ");
  EXPECT_EQ(f.List1[0].listCount(), 1);
  EXPECT_EQ(f.Text16.text(), "1");
}

TEST_F(PointsTest, DeletingClearingAndTheModeKeepOrRedrawTheStore) {
  aridex::Form41& f = chart();
  f.Check1.setValue(1);
  add("25", "10");
  add("30", "12");
  // Unticking keeps points and lists; ticking again redraws them unshifted.
  f.Check1.setValue(0);
  EXPECT_FALSE(f.Command1.enabled());
  EXPECT_FALSE(f.Command2.enabled());
  EXPECT_EQ(f.Text13.text(), "0");
  f.Check1.setValue(1);
  std::vector<Drawn> letters = overlayOf(DrawKind::Text);
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_NEAR(letters[1].d1, 12 - 0.5, 1e-9);
  EXPECT_NEAR(letters[1].t1, 30 + dy, 1e-9);
  EXPECT_NEAR(overlayOf(DrawKind::Circle)[1].radius, 0.2, 1e-9);
  EXPECT_EQ(overlayOf(DrawKind::Line).size(), 1u);
  // Delete: the last row goes, the rest is redrawn with radius 0.3.
  f.Command2.press();
  EXPECT_EQ(rows(0), std::vector<std::string>{"A"});
  EXPECT_EQ(f.Text16.text(), "1");
  ASSERT_EQ(overlayOf(DrawKind::Circle).size(), 1u);
  EXPECT_NEAR(overlayOf(DrawKind::Circle)[0].radius, 0.3, 1e-9);
  f.Command2.press();
  EXPECT_EQ(f.Text16.text(), "0");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.List1[i].listCount(), 0);
  EXPECT_TRUE(overlay().empty());
  f.Command2.press();  // nothing left to delete
  EXPECT_EQ(f.Text16.text(), "0");

  // "清除点" in the single-point mode keeps the lists, the chart goes bare.
  add("25", "10");
  f.Check1.setValue(0);
  f.Command4.press();
  EXPECT_EQ(f.List1[0].listCount(), 1);
  EXPECT_TRUE(overlay().empty());
  // In the multi-point mode it empties the store.
  f.Check1.setValue(1);
  f.Command4.press();
  EXPECT_EQ(f.List1[0].listCount(), 0);
  EXPECT_EQ(f.Text16.text(), "0");
}

TEST_F(PointsTest, ARowPickedInAnyColumnIsPickedInAll) {
  aridex::Form41& f = chart();
  f.Check1.setValue(1);
  for (const char* t : {"20", "22", "24", "26"}) add(t, "8");
  f.List1[6].userSelect(3);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.List1[i].listIndex(), 3) << i;
  f.List1[1].userSelect(1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.List1[i].listIndex(), 1) << i;
}

TEST_F(PointsTest, TheStatePlotDrawsTheStateWithItsCurvesAndFillsTheBlock) {
  aridex::Form41& f = chart();
  f.Check1.setValue(1);
  auto s = engineState(0, "25", 3, "50");
  // engineState clears the engine with its "清除" button, so compute once more.
  engine().Text2.setText("101325");
  engine().Check1[0].setValue(1);
  engine().Check1[3].setValue(1);
  engine().Text1[0].setText("25");
  engine().Text1[3].setText("50");
  engine().Command1.press();
  f.Label1[12].setCaption("点B参数");
  f.ac();
  EXPECT_EQ(f.Check1.value(), 0);  // the plot leaves the multi-point mode
  EXPECT_EQ(f.Text13.text(), "0");
  const double d = num(s[aridex::air::MoistureContent]);
  std::vector<Drawn> letters = overlayOf(DrawKind::Text);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].text, "B");
  EXPECT_NEAR(letters[0].d1, d + 0.5, 1e-9);
  EXPECT_NEAR(letters[0].t1, 28, 1e-9);
  // The grey 50 % curve passes through the state.
  EXPECT_TRUE(paintedNear(drawnOf(DrawKind::Point, rgb(100, 100, 100)), d, 25));
  std::vector<Drawn> lines = overlayOf(DrawKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].color, rgb(0, 0, 255));
  EXPECT_NEAR(lines[0].d1, 0, 1e-9);
  EXPECT_EQ(lines[1].color, rgb(0, 225, 0));
  EXPECT_NEAR(lines[1].t2, 96, 1e-9);
  // The isenthalp runs up to the state and no further.
  std::vector<Drawn> isenthalp = drawnOf(DrawKind::Point, rgb(200, 0, 120));
  ASSERT_FALSE(isenthalp.empty());
  EXPECT_LE(isenthalp.back().t1, 25 + 1e-9);
  EXPECT_TRUE(paintedNear({isenthalp.back()}, d, 25));
  EXPECT_EQ(f.Text14.text(), s[aridex::air::DryBulb]);
  EXPECT_EQ(f.Text15.text(), s[aridex::air::MoistureContent]);
  EXPECT_EQ(f.Text5.text(), s[aridex::air::WetBulb]);
  EXPECT_EQ(f.Text7.text(), s[aridex::air::RelativeHumidity]);
  EXPECT_EQ(f.Text10.text(), s[aridex::air::SaturationPressure]);
  // Any other heading: no letter.
  f.XY();
  f.Label1[12].setCaption("点P参数");
  f.ac();
  EXPECT_TRUE(overlayOf(DrawKind::Text).empty());
  EXPECT_EQ(overlayOf(DrawKind::Circle).size(), 1u);
}

TEST_F(PointsTest, ASinglePointClickPlotsPAndShowsTheEnginesState) {
  aridex::Form41& f = chart();
  f.Picture1.userMouse(0, forms::kLeftButton, 0, f.Picture1.toTwipsX(5), f.Picture1.toTwipsY(30));
  f.Picture1.userMouse(0, forms::kLeftButton, 0, f.Picture1.toTwipsX(10), f.Picture1.toTwipsY(25));
  std::vector<Drawn> letters = overlayOf(DrawKind::Text);
  ASSERT_EQ(letters.size(), 1u);  // only the second P
  EXPECT_EQ(letters[0].text, "P");
  EXPECT_NEAR(letters[0].d1, 10.5, 1e-6);
  EXPECT_NEAR(letters[0].t1, 28, 1e-6);
  std::vector<Drawn> lines = overlayOf(DrawKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[1].t2, 80, 1e-9);
  auto s = engineState(0, "25", 4, "10");
  EXPECT_NEAR(num(s[aridex::air::RelativeHumidity]), 50.59, 0.01);
  EXPECT_EQ(f.Text7.text(), s[aridex::air::RelativeHumidity]);
  EXPECT_EQ(f.Text6.text(), s[aridex::air::DewPoint]);
  EXPECT_EQ(f.Text14.text(), "25.0000");
  EXPECT_EQ(f.Text15.text(), "10.0000");
  EXPECT_EQ(f.Label1[12].caption(), "点P参数");
  // The engine is left unticked.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(engine().Check1[i].value(), 0);
  // A click in the fog region only redraws.
  f.Picture1.userMouse(0, forms::kLeftButton, 0, f.Picture1.toTwipsX(30), f.Picture1.toTwipsY(10));
  EXPECT_TRUE(overlay().empty());
}

TEST_F(PointsTest, MultiPointClicksStoreTheirOwnPositionUpToTen) {
  aridex::Form41& f = chart();
  f.Check1.setValue(1);
  // No cursor move before the clicks.
  for (int n = 0; n < 11; ++n)
    f.Picture1.userMouse(0, forms::kLeftButton, 0, f.Picture1.toTwipsX(5 + n), f.Picture1.toTwipsY(30));
  ASSERT_EQ(f.List1[0].listCount(), 10);
  EXPECT_EQ(rows(1)[0], "30.0000");
  EXPECT_EQ(rows(2)[0], "5.0000");
  EXPECT_EQ(rows(2)[9], "14.0000");
  EXPECT_EQ(rows(3)[0], "无");
  EXPECT_EQ(rows(6)[9], "无");
  EXPECT_EQ(f.Text3.text(), "0.0000");  // the readout did not move
  EXPECT_EQ(overlayOf(DrawKind::Circle).size(), 10u);
  EXPECT_EQ(overlayOf(DrawKind::Line).size(), 9u);
}

TEST_F(PointsTest, TheReadoutFollowsTheCursorLeftOfTheSaturationCurve) {
  aridex::Form41& f = chart();
  f.Picture1.userMouse(1, 0, 0, f.Picture1.toTwipsX(8.25), f.Picture1.toTwipsY(21.5));
  EXPECT_EQ(f.Text3.text(), "21.5000");
  EXPECT_EQ(f.Text4.text(), "8.2500");
  f.Picture1.userMouse(1, 0, 0, f.Picture1.toTwipsX(30), f.Picture1.toTwipsY(10));  // fog
  EXPECT_EQ(f.Text3.text(), "21.5000");
  f.Picture1.userMouse(1, 0, 0, f.Picture1.toTwipsX(46), f.Picture1.toTwipsY(82));  // margin, still left of saturation
  EXPECT_EQ(f.Text4.text(), "46.0000");
  int key = '1';
  f.Text3.onKeyPress(key);
  EXPECT_EQ(key, 0);
}

TEST_F(PointsTest, ThePressureEditRedrawsForANumberAboveZeroOnly) {
  aridex::Form41& f = chart();
  f.Check1.setValue(1);
  add("25", "10");
  f.Text1.typeText("9");
  EXPECT_EQ(f.Text1.text(), "101325");  // closed: every key swallowed
  f.Command3.press();
  EXPECT_EQ(f.Command3.caption(), "确定");
  EXPECT_EQ(f.Text1.foreColor(), forms::kColorRed);
  EXPECT_EQ(f.Text1.selStart(), 6);
  for (const char* bad : {"abc", "0", "-1"}) {
    f.Text1.setText(bad);
    f.Command3.press();
    EXPECT_EQ(h.dialogs().last().text, "输入错误");
    EXPECT_EQ(f.Command3.caption(), "确定");
    EXPECT_EQ(overlayOf(DrawKind::Circle).size(), 1u);  // chart unchanged
  }
  f.Text1.setText("");
  f.Text1.typeText("90000");
  f.Command3.press();
  EXPECT_EQ(f.Command3.caption(), "修改大气压");
  EXPECT_EQ(f.Text1.foreColor(), forms::kColorWindowText);
  EXPECT_EQ(f.Check1.value(), 0);
  EXPECT_EQ(f.List1[0].listCount(), 1);  // the points stay listed, not drawn
  EXPECT_TRUE(overlay().empty());
  EXPECT_DOUBLE_EQ(f.pressure(), 90000);
}

TEST_F(PointsTest, MixedAirPlotsJoinTheStreamsToPointThree) {
  aridex::Form41& f = chart();
  f.Check1.setValue(1);
  for (const char* t : {"30", "10", "20", "18"}) add(t, "8");
  f.XY();
  f.Command5.press();
  std::vector<Drawn> lines = overlayOf(DrawKind::Line);
  ASSERT_EQ(overlayOf(DrawKind::Circle).size(), 3u);
  EXPECT_NEAR(overlayOf(DrawKind::Circle)[0].radius, 0.3, 1e-9);
  ASSERT_EQ(lines.size(), 2u);
  for (const Drawn& l : lines) EXPECT_NEAR(l.t2, 20, 1e-9);
  EXPECT_NEAR(lines[0].t1, 30, 1e-9);
  EXPECT_NEAR(lines[1].t1, 10, 1e-9);
  f.XY();
  f.Command6.press();
  lines = overlayOf(DrawKind::Line);
  ASSERT_EQ(overlayOf(DrawKind::Circle).size(), 4u);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[2].t1, 18, 1e-9);
  EXPECT_NEAR(lines[2].t2, 20, 1e-9);
}

TEST_F(PointsTest, ClosingTheOnlyOpenWindowEndsTheProgram) {
  aridex::Form41& f = chart();
  aridex::setFlag(h.program(), aridex::flag::Form1, false);  // the start window was closed
  EXPECT_EQ(aridex::flagValue(h.program(), aridex::flag::Form41), 1);
  h.program().unload(f);
  EXPECT_EQ(aridex::flagValue(h.program(), aridex::flag::Form41), 0);
  EXPECT_EQ(h.process().quits, 1);
}

}  // namespace
