// The air-state window Form25: selectors, computing and plotting A and B,
// mixing, the condensation search and the plot of the mixture, driven
// through its controls.
#include "chart_fixture.h"

using aridex::Form25;
using charttest::ChartTest;
using charttest::Drawn;
using charttest::Fractions;
using charttest::num;
namespace air = aridex::air;

namespace {

class CalculatorTest : public ChartTest {
 protected:
  void SetUp() override { calc().show(); }
  // Ticks the pair of state s (0 A, 1 B) in the given order and writes the values.
  void give(int s, int i, const std::string& a, int j, const std::string& b) {
    auto& check = s == 0 ? calc().Check1 : calc().Check2;
    auto& input = s == 0 ? calc().Text1 : calc().Text4;
    check[i].setValue(1);
    check[j].setValue(1);
    input[i].setText(a);
    input[j].setText(b);
  }
  std::vector<std::string> results(int s) {
    std::vector<std::string> out;
    for (int k = 0; k < 10; ++k) out.push_back(calc().result(s, k).caption());
    return out;
  }
  std::vector<std::string> engineTexts(int i, const std::string& a, int j, const std::string& b,
                                       const std::string& p = "101325") {
    auto s = engineState(i, a, j, b, p);
    return {s.begin(), s.end()};
  }
  int ticked(int s) {
    auto& check = s == 0 ? calc().Check1 : calc().Check2;
    int n = 0;
    for (int k = 0; k < 6; ++k) n += check[k].value();
    return n;
  }
};

TEST_F(CalculatorTest, TheSelectorRuleKeepsTwoAndRefusesTwoPairs) {
  Form25& f = calc();
  EXPECT_FALSE(f.Text1[0].enabled());
  EXPECT_TRUE(f.Text4[0].enabled());  // B's boxes are open from the start
  EXPECT_FALSE(f.Command1.enabled());
  f.Check1[0].setValue(1);
  EXPECT_TRUE(f.Text1[0].enabled());
  EXPECT_FALSE(f.Text1[1].enabled());
  f.Check1[3].setValue(1);
  EXPECT_TRUE(f.Command1.enabled());
  EXPECT_TRUE(f.Command2.enabled());
  // A third tick is undone: the first two stay, buttons enabled, box empty.
  f.Text1[4].setText("7");
  f.Check1[4].setValue(1);
  EXPECT_EQ(f.Check1[4].value(), 0);
  EXPECT_EQ(ticked(0), 2);
  EXPECT_TRUE(f.Command1.enabled());
  EXPECT_FALSE(f.Text1[4].enabled());
  EXPECT_EQ(f.Text1[4].text(), "");

  struct Refused {
    int a, b;
    const char* message;
  };
  for (const Refused& r : {Refused{1, 5, "湿球温度和焓值不能同时选择"}, Refused{5, 1, "湿球温度和焓值不能同时选择"},
                           Refused{2, 4, "露点温度和含湿量不能同时选择"}}) {
    SCOPED_TRACE(r.message);
    f.Check2[r.a].setValue(1);
    f.Check2[r.b].setValue(1);
    EXPECT_EQ(h.dialogs().last().text, r.message);
    EXPECT_EQ(ticked(1), 0);
    EXPECT_FALSE(f.Command3.enabled());
    EXPECT_FALSE(f.Command4.enabled());
    h.dialogs().clearLog();
  }
}

TEST_F(CalculatorTest, TextTypedIntoBBeforeTickingStaysInTheTickedBoxes) {
  Form25& f = calc();
  for (int k = 0; k < 6; ++k) f.Text4[k].setText(std::to_string(10 + k));
  f.Check2[3].setValue(1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.Text4[k].enabled(), k == 3);
  EXPECT_EQ(f.Text4[0].text(), "10");  // disabled, not yet emptied
  f.Check2[0].setValue(1);
  EXPECT_EQ(f.Text4[0].text(), "10");
  EXPECT_EQ(f.Text4[3].text(), "13");
  for (int k : {1, 2, 4, 5}) EXPECT_EQ(f.Text4[k].text(), "") << k;
}

TEST_F(CalculatorTest, AStateIsTheEnginesStateOfItsPairInEitherOrder) {
  Form25& f = calc();
  give(0, 3, "50", 0, "25");  // relative humidity ticked first
  f.Command1.press();
  EXPECT_EQ(f.Text5.text(), "0");
  EXPECT_EQ(results(0), engineTexts(0, "25", 3, "50"));
  EXPECT_EQ(results(0)[air::DryBulb], "25.0000");
  // The engine is left clean and keeps the pressure it was given.
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(engine().Check1[k].value(), 0);
    EXPECT_EQ(engine().Text1[k].text(), "");
  }
  // B is computed at B's own pressure.
  give(1, 0, "25", 3, "50");
  f.Text2[1].setText("90000");
  f.Command3.press();
  EXPECT_EQ(f.Text6.text(), "0");
  EXPECT_EQ(results(1), engineTexts(0, "25", 3, "50", "90000"));
  EXPECT_NE(results(1)[air::MoistureContent], results(0)[air::MoistureContent]);
  EXPECT_TRUE(h.dialogs().messages().empty());
}

TEST_F(CalculatorTest, AComputationWithoutAUsablePairOrPressureChangesNothing) {
  Form25& f = calc();
  give(0, 0, "25", 3, "50");
  f.Command1.press();
  const std::vector<std::string> before = results(0);
  f.Text1[3].setText("");
  f.Command1.press();
  EXPECT_EQ(f.Text5.text(), "1");
  EXPECT_EQ(results(0), before);
  EXPECT_TRUE(h.dialogs().messages().empty());
  // "t-d描点" then neither opens nor changes the chart.
  f.Command2.press();
  EXPECT_FALSE(h.program().isLoaded<aridex::Form41>());
  // A pressure that is not a number above 0 has no moist-air state.
  f.Text1[3].setText("50");
  for (const char* p : {"0", "-101325", "abc", ""}) {
    f.Text2[0].setText(p);
    f.Command1.press();
    EXPECT_EQ(h.dialogs().last().text, "请输入正确参数") << p;
    EXPECT_EQ(f.Text5.text(), "1");
    EXPECT_EQ(results(0), before);
  }
  // Inputs the engine cannot use: its own message, and no state.
  f.Text2[0].setText("101325");
  f.Check1[3].setValue(0);
  f.Check1[5].setValue(1);
  f.Text1[5].setText("10");
  f.Command1.press();
  EXPECT_EQ(h.dialogs().last().text, "焓值过小 ");
  EXPECT_EQ(f.Text5.text(), "1");
  f.Command2.press();
  EXPECT_FALSE(h.program().isLoaded<aridex::Form41>());
}

TEST_F(CalculatorTest, ColouringMarksTheWholeArray) {
  Form25& f = calc();
  f.Text4[2].setText("abc");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.Text4[k].foreColor(), forms::kColorRed) << k;  // empty boxes fail too
  for (int k = 0; k < 6; ++k) f.Text4[k].setText("1");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.Text4[k].foreColor(), forms::kColorWindowText) << k;
  f.Text3[1].setText("x");
  EXPECT_EQ(f.Text3[0].foreColor(), forms::kColorWindowText);
  EXPECT_EQ(f.Text3[1].foreColor(), forms::kColorRed);
}

TEST_F(CalculatorTest, PlottingOpensTheChartAtTheStatesPressureAndPlotsIt) {
  Form25& f = calc();
  give(0, 0, "25", 3, "50");
  give(1, 0, "30", 4, "12");
  f.Text2[1].setText("90000");
  EXPECT_EQ(aridex::flagValue(h.program(), aridex::flag::Form41), 0);
  f.Command2.press();
  aridex::Form41& c = chart();
  EXPECT_TRUE(c.visible());
  EXPECT_EQ(aridex::flagValue(h.program(), aridex::flag::Form41), 1);
  EXPECT_EQ(c.Text1.text(), "101325");
  EXPECT_EQ(c.Label1[12].caption(), "点A参数");
  EXPECT_EQ(texts("A").size(), 1u);
  EXPECT_EQ(c.Text14.text(), "25.0000");
  // Plotting B redraws the chart at B's pressure: only B is left.
  f.Command4.press();
  EXPECT_EQ(c.Text1.text(), "90000");
  EXPECT_TRUE(texts("A").empty());
  ASSERT_EQ(texts("B").size(), 1u);
  EXPECT_NEAR(texts("B")[0].d1, 12 + 0.5, 1e-6);
  EXPECT_NEAR(texts("B")[0].t1, 33, 1e-6);
  EXPECT_EQ(c.Check1.value(), 0);
  // "打开t-d曲线图" shows the chart.
  c.hide();
  f.Command7.press();
  EXPECT_TRUE(c.visible());
}

TEST_F(CalculatorTest, MixingWeighsTheStatesByAirflow) {
  Form25& f = calc();
  give(0, 0, "30", 3, "50");
  give(1, 0, "20", 3, "40");
  f.Command5.press();
  EXPECT_EQ(f.Label13.caption(), "2000");
  EXPECT_EQ(f.Label14.caption(), "0");
  const double dM = (num(f.Label6.caption()) + num(f.Label20.caption())) / 2;
  const double hM = (num(f.Label7.caption()) + num(f.Label21.caption())) / 2;
  EXPECT_EQ(results(2), engineTexts(4, forms::fullText(dM), 5, forms::fullText(hM)));
  // Unequal airflows.
  f.Text3[0].setText("3000");
  f.Command5.press();
  EXPECT_EQ(f.Label13.caption(), "4000");
  EXPECT_NEAR(num(f.Label30.caption()), (3 * num(f.Label6.caption()) + num(f.Label20.caption())) / 4, 1e-4);
  EXPECT_TRUE(h.dialogs().messages().empty());
}

TEST_F(CalculatorTest, MixingNeedsAirflowsAndBothStates) {
  Form25& f = calc();
  give(0, 0, "30", 3, "50");
  give(1, 0, "20", 3, "40");
  f.Command5.press();
  const std::vector<std::string> before = results(2);
  f.Text3[0].setText("abc");
  f.Command5.press();
  EXPECT_TRUE(h.dialogs().messages().empty());
  f.Text3[0].setText("0");
  f.Command5.press();
  EXPECT_EQ(h.dialogs().last().text, "请输出正确风量");
  f.Text3[0].setText("1000");
  f.Check2[3].setValue(0);  // B without its second selector
  f.Text4[0].setText("35");
  f.Command5.press();
  EXPECT_EQ(results(2), before);
  EXPECT_EQ(h.dialogs().messages().size(), 1u);
}

// Hot humid air mixed with cold saturated air condenses.
class CondensingTest : public CalculatorTest {
 protected:
  void SetUp() override {
    CalculatorTest::SetUp();
    give(0, 0, "40", 3, "95");
    give(1, 0, "0", 3, "100");
  }
};

TEST_F(CondensingTest, TheSearchCountsInTheCaptionAndEndsAtTheCondensedState) {
  Form25& f = calc();
  std::vector<std::string> captions;
  recordAtEveryYield([&f] { return f.Frame6.caption(); }, captions);
  bool lockedMeanwhile = true;
  recordAtEveryYield(
      [&] {
        lockedMeanwhile = lockedMeanwhile && !f.Command6.enabled() && !f.Command5.enabled() && !f.Command1.enabled();
        return std::string();
      },
      captions);
  f.Command5.press();
  h.view().queueUserAction([] {});  // stop the recorders
  ASSERT_FALSE(captions.empty());
  std::vector<std::string> counted;
  for (const std::string& c : captions)
    if (!c.empty()) counted.push_back(c);
  ASSERT_GT(counted.size(), 5u);
  for (std::size_t i = 0; i < counted.size(); ++i) EXPECT_EQ(counted[i], "计算中—" + std::to_string(i + 1));
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_EQ(f.Frame6.caption(), "混合工况C");
  EXPECT_TRUE(f.Command6.enabled());
  EXPECT_TRUE(f.Command1.enabled());

  // C is saturated, and the search stopped at the first enthalpy at or below
  // h0 less the enthalpy of the condensed water.
  const double dF = (num(f.Label6.caption()) + num(f.Label20.caption())) / 2;
  const double h0 = (num(f.Label7.caption()) + num(f.Label21.caption())) / 2;
  EXPECT_EQ(f.Label29.caption(), "100.0000");
  const double d = num(f.Label30.caption()), t = num(f.Label26.caption());
  EXPECT_LE(num(f.Label31.caption()), h0 - (dF - d) * t * 4.1868 / 1000 + 1e-3);
  EXPECT_NEAR(num(f.Label31.caption()), h0 - 0.01 * static_cast<double>(counted.size()), 2e-3);
  EXPECT_EQ(f.Label14.caption(), forms::format((dF - d) * 2000 * num(f.Label32.caption()) / 1000, "0.00"));
  EXPECT_GT(num(f.Label14.caption()), 0);
}

TEST_F(CondensingTest, AnotherWindowUsingTheEngineDuringTheSearchChangesNoResult) {
  Form25& f = calc();
  f.Command5.press();
  const std::vector<std::string> alone = results(2);
  const std::string condensate = f.Label14.caption();
  // At every yield another window computes a state of its own at its own pressure.
  std::vector<std::string> ignored;
  recordAtEveryYield(
      [this] {
        engineState(0, "12", 3, "30", "60000");
        engine().Text2.setText("60000");
        return std::string();
      },
      ignored);
  f.Command5.press();
  h.view().queueUserAction([] {});
  EXPECT_GT(ignored.size(), 5u);
  EXPECT_EQ(results(2), alone);
  EXPECT_EQ(f.Label14.caption(), condensate);
}

TEST_F(CondensingTest, PlottingTheMixtureFillsTheStoreWithFourRows) {
  Form25& f = calc();
  f.Command5.press();
  chart().setRandomSource(Fractions({0.3, 0.6, 0.9}));
  // A plot of A leaves the chart out of its multi-point mode with its rows
  // kept; the mixture's rows still are the only rows.
  f.Command2.press();
  chart().Check1.setValue(1);
  chart().Text11.setText("20");
  chart().Text12.setText("5");
  chart().Command1.press();
  chart().Check1.setValue(0);
  ASSERT_EQ(chart().List1[0].listCount(), 1);
  f.Command6.press();
  aridex::Form41& c = chart();
  EXPECT_EQ(c.Check1.value(), 1);
  EXPECT_EQ(c.Text13.text(), "1");
  EXPECT_EQ(c.Text16.text(), "4");
  EXPECT_EQ(rows(0), (std::vector<std::string>{"A", "B", "(C)", "C"}));
  EXPECT_EQ(rows(3), (std::vector<std::string>{"无", "无", "初始点", "最终点"}));
  EXPECT_EQ(rows(1)[3], f.Label26.caption());
  EXPECT_EQ(rows(2)[0], f.Label6.caption());
  EXPECT_EQ(rows(6), (std::vector<std::string>{"无", "无", "无", "无"}));
  // The initial point is the supersaturated mixture, right of saturation.
  const double dF = num(rows(2)[2]);
  EXPECT_GT(dF, num(rows(2)[3]));
  // Four markers, lines from A, B and C to the initial point.
  std::vector<Drawn> circles, lines;
  for (const Drawn& d : drawn()) {
    if (d.kind == forms::DrawKind::Circle) circles.push_back(d);
    if (d.kind == forms::DrawKind::Line && d.width == 2) lines.push_back(d);
  }
  ASSERT_EQ(circles.size(), 4u);
  ASSERT_EQ(lines.size(), 3u);
  for (const Drawn& l : lines) EXPECT_NEAR(l.d2, dF, 1e-9);
  EXPECT_EQ(texts("(C)").size(), 1u);
}

TEST_F(CondensingTest, TheSearchRefusesASecondStartAndStopsWhenTheWindowCloses) {
  Form25& f = calc();
  h.view().queueUserAction([&f] { f.Command5.press(); });
  f.Command5.press();
  EXPECT_EQ(h.dialogs().last().text, "正在计算，请稍候");
  EXPECT_FALSE(f.searching());
  EXPECT_NE(f.Label14.caption(), "");
  // Closed while searching: the search ends without touching the window.
  h.view().queueUserAction([this] { h.program().unload<Form25>(); });
  calc().Command5.press();
  EXPECT_FALSE(h.program().isLoaded<Form25>());
}

TEST_F(CalculatorTest, PlottingAMixtureWithoutCondensateDrawsThreePoints) {
  Form25& f = calc();
  give(0, 0, "30", 3, "50");
  give(1, 0, "20", 3, "40");
  f.Command6.press();  // nothing mixed yet
  EXPECT_FALSE(h.program().isLoaded<aridex::Form41>());
  f.Command5.press();
  f.Command6.press();
  aridex::Form41& c = chart();
  EXPECT_EQ(c.Text16.text(), "3");
  EXPECT_EQ(rows(0), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(c.Text1.text(), "101325");
  int lines = 0;
  for (const Drawn& d : drawn()) lines += d.kind == forms::DrawKind::Line && d.width == 2 ? 1 : 0;
  EXPECT_EQ(lines, 2);
}

TEST_F(CalculatorTest, ACondensateBelowHalfAHundredthShowsZeroAndPlotsThreePoints) {
  // Two saturated states a kelvin apart mix barely past saturation.
  Form25& f = calc();
  give(0, 0, "20", 3, "100");
  give(1, 0, "21", 3, "100");
  f.Text3[0].setText("1");
  f.Text3[1].setText("1");
  f.Command5.press();
  EXPECT_EQ(f.Label14.caption(), "0.00");
  EXPECT_EQ(f.Label29.caption(), "100.0000");  // C is the saturated state of the search
  f.Command6.press();
  EXPECT_EQ(chart().Text16.text(), "3");
  EXPECT_EQ(rows(0), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(CalculatorTest, ClosingTheWindowAppliesTheCloseRule) {
  aridex::setFlag(h.program(), aridex::flag::Form1, false);
  aridex::setFlag(h.program(), aridex::flag::Form25, true);
  h.program().unload<Form25>();
  EXPECT_EQ(aridex::flagValue(h.program(), aridex::flag::Form25), 0);
  EXPECT_EQ(h.process().quits, 1);
}

}  // namespace
