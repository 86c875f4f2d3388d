// The background of the t-d chart (XY) read back from the picture's display
// list in chart units.
#include <algorithm>

#include "chart_fixture.h"
#include "psychro/Relations.h"

using charttest::ChartTest;
using charttest::Drawn;
using charttest::num;
using forms::DrawKind;
using forms::rgb;

namespace {

constexpr forms::Color kRed = rgb(255, 0, 0);
constexpr forms::Color kIsotherm = rgb(0, 0, 150);
constexpr forms::Color kGreen = rgb(0, 150, 0);
constexpr forms::Color kIsenthalp = rgb(200, 80, 220);

// The largest d among the dots within a pixel row of t (the 100 % curve
// lies right of all others).
Drawn rightmostDotAt(const std::vector<Drawn>& dots, double t) {
  Drawn best{};
  best.d1 = -1e9;
  for (const Drawn& d : dots)
    if (std::fabs(d.t1 - t) < 0.16 && d.d1 > best.d1) best = d;
  return best;
}

TEST_F(ChartTest, LoadingDrawsTheChartAndSetsTheWindowFlag) {
  int* presses = countSolverPresses();
  aridex::Form41& f = chart();
  EXPECT_EQ(f.caption(), "t-d曲线图");
  EXPECT_EQ(aridex::flagValue(h.program(), aridex::flag::Form41), 1);
  EXPECT_EQ(*presses, 45);
  std::vector<Drawn> all = drawn();
  ASSERT_FALSE(all.empty());
  // The first item is the top of the frame, the last the enthalpy title.
  EXPECT_EQ(all.front().kind, DrawKind::Line);
  EXPECT_EQ(all.front().color, rgb(0, 0, 255));
  EXPECT_NEAR(all.front().d1, 0, 1e-9);
  EXPECT_NEAR(all.front().t1, 80, 1e-9);
  EXPECT_NEAR(all.front().d2, 45, 1e-9);
  EXPECT_EQ(all.back().text, "焓值kj/kg");
  EXPECT_NEAR(all.back().d1, 40, 1e-9);
  EXPECT_NEAR(all.back().t1, 33, 1e-9);
  // The background is drawn 1 pixel wide; what comes later 2 pixels.
  EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const Drawn& d) { return d.width == 1; }));
  EXPECT_EQ(f.Picture1.drawWidth(), 2);
  EXPECT_EQ(f.Picture1.foreColor(), forms::kColorBlack);
  // The first red dot: the 10 % curve at −20 °C.
  std::vector<Drawn> red = drawnOf(DrawKind::Point, kRed);
  ASSERT_FALSE(red.empty());
  EXPECT_NEAR(red.front().t1, -20, 1e-9);
  const double pv = 0.1 * aridex::psychro::waterSaturationPressure(-20);
  EXPECT_NEAR(red.front().d1, 622 * pv / (101325 - pv), 1e-9);
}

TEST_F(ChartTest, SaturationCurveAndIsothermsMeetTheEnginesSaturatedStates) {
  std::vector<Drawn> red = drawnOf(DrawKind::Point, kRed);
  std::vector<Drawn> isotherms = drawnOf(DrawKind::Line, kIsotherm);
  ASSERT_EQ(isotherms.size(), 51u);
  for (int t : {0, 20, 38}) {
    SCOPED_TRACE(t);
    const double ds = num(engineState(0, std::to_string(t), 3, "100")[aridex::air::MoistureContent]);
    EXPECT_TRUE(paintedNear(red, ds, t));
    const Drawn& iso = isotherms[static_cast<std::size_t>((t + 20) / 2)];
    EXPECT_NEAR(iso.t1, t, 1e-9);
    EXPECT_NEAR(iso.d1, 0, 1e-9);
    EXPECT_NEAR(iso.d2, ds, 1e-3);
  }
  // From 40 °C up the saturation lies beyond the frame: full width.
  const double ds40 = num(engineState(0, "40", 3, "100")[aridex::air::MoistureContent]);
  EXPECT_GT(ds40, 45);
  EXPECT_NEAR(isotherms[30].t1, 40, 1e-9);
  EXPECT_NEAR(isotherms[30].d2, 45, 1e-9);
  // The saturation curve leaves the frame at d = 45 near 38.6 °C: its last
  // dot is the first one past 45.
  auto last = std::max_element(red.begin(), red.end(), [](const Drawn& a, const Drawn& b) { return a.d1 < b.d1; });
  EXPECT_NEAR(last->t1, 38.58, 0.005);
  EXPECT_GT(last->d1, 45);
  EXPECT_LT(last->d1, 45.1);
}

TEST_F(ChartTest, EveryCurveDotLiesOnItsCurveAtACounterValue) {
  // Humidity dots: d = 622·pv/(B − pv), pv = ps(t)·φ/100 for one φ of 10 .. 100,
  // at t = −20 + 0.02·k.
  const std::vector<Drawn> red = drawnOf(DrawKind::Point, kRed);
  ASSERT_GT(red.size(), 1000u);
  for (const Drawn& x : red) {
    const double k = (x.t1 + 20) / 0.02;
    ASSERT_NEAR(k, std::round(k), 1e-6);
    const double ps = aridex::psychro::waterSaturationPressure(x.t1);
    bool onCurve = false;
    for (int phi = 10; phi <= 100; phi += 10) {
      const double pv = ps * phi / 100;
      onCurve = onCurve || std::fabs(622 * pv / (101325 - pv) - x.d1) < 1e-6;
    }
    ASSERT_TRUE(onCurve) << x.d1 << " " << x.t1;
  }
  // Isenthalp dots: a multiple of 5 kJ/kg, left of the saturation curve.
  for (const Drawn& x : drawnOf(DrawKind::Point, kIsenthalp)) {
    const double enthalpy = 1.01 * x.t1 + 0.001 * x.d1 * (2501 + 1.84 * x.t1);
    ASSERT_NEAR(enthalpy / 5, std::round(enthalpy / 5), 1e-6);
    const double ps = aridex::psychro::waterSaturationPressure(x.t1);
    ASSERT_LT(x.d1, 622 * ps / (101325 - ps));
  }
}

TEST_F(ChartTest, CurveLabelsStandWhereTheirCurvesEnd) {
  // The 10 % curve reaches the top of the range: its label is printed at
  // the first counter value past 80, above the frame.
  std::vector<Drawn> ten = texts(" 10%");
  ASSERT_EQ(ten.size(), 1u);
  EXPECT_NEAR(ten[0].t1, 80 + 1.5, 1e-6);
  EXPECT_NEAR(ten[0].d1, 30.507 - 0.2, 0.002);
  // The 100 % label beside the end of the saturation curve.
  std::vector<Drawn> hundred = texts(" 100%");
  ASSERT_EQ(hundred.size(), 1u);
  EXPECT_NEAR(hundred[0].t1, 38.58 + 1.5, 0.005);
  // Isenthalp labels: 33 (−10 to 150), at the dot on the saturation curve.
  std::vector<Drawn> zero, oneFifty;
  int isenthalpLabels = 0;
  for (const Drawn& d : drawn()) {
    if (d.kind != DrawKind::Text || d.t1 > 79) continue;  // the scales lie above the frame or at d < 0
    if (d.d1 < -1) continue;
    ++isenthalpLabels;
    if (d.text == " 0") zero.push_back(d);
    if (d.text == " 150") oneFifty.push_back(d);
  }
  // 33 isenthalp labels, the ten humidity labels below the top, and the title "焓值kj/kg".
  EXPECT_EQ(isenthalpLabels, 33 + 9 + 1);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_NEAR(zero[0].d1, 2.409, 0.002);
  EXPECT_NEAR(zero[0].t1, -5.94 - 1, 0.011);
  ASSERT_EQ(oneFifty.size(), 1u);
  EXPECT_NEAR(oneFifty[0].d1, 43.43 - 0.5, 0.01);
  EXPECT_NEAR(oneFifty[0].t1, 37.96 - 1, 0.011);
  EXPECT_TRUE(texts(" 155").empty());
  // Scales and titles.
  for (int d = 0; d <= 45; d += 5) {
    bool found = false;
    for (const Drawn& x : texts(forms::strText(d)))
      found = found || (std::fabs(x.d1 - (d - 0.5)) < 1e-9 && std::fabs(x.t1 - 82.5) < 1e-9);
    EXPECT_TRUE(found) << d;
  }
  ASSERT_EQ(texts("-20℃").size(), 1u);
  EXPECT_NEAR(texts("-20℃")[0].d1, -1.8, 1e-9);
  EXPECT_NEAR(texts("-20℃")[0].t1, -19, 1e-9);
  EXPECT_EQ(texts(" 80℃").size(), 1u);
  ASSERT_EQ(texts("含湿量g/kg").size(), 1u);
  EXPECT_NEAR(texts("含湿量g/kg")[0].d1, 21, 1e-9);
}

TEST_F(ChartTest, IsenthalpsRunFromTheSaturationCurveToTheAxis) {
  std::vector<Drawn> dots = drawnOf(DrawKind::Point, kIsenthalp);
  ASSERT_FALSE(dots.empty());
  for (const Drawn& d : dots) {
    ASSERT_GT(d.d1, 0);
    ASSERT_LT(d.d1, 45);
  }
  // No dot of 200 kJ/kg: none lies above the 195 kJ/kg line.
  for (const Drawn& d : dots) ASSERT_LT(1.01 * d.t1 + 0.001 * d.d1 * (2501 + 1.84 * d.t1), 195 + 1e-6);
}

TEST_F(ChartTest, LinesOfConstantMoistureStartAtTheirDewPoint) {
  std::vector<Drawn> lines = drawnOf(DrawKind::Line, kGreen);
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_NEAR(lines[0].d1, 1, 1e-9);
  EXPECT_NEAR(lines[0].t1, -17.35, 0.01);
  EXPECT_NEAR(lines[0].t2, 80, 1e-9);
  EXPECT_NEAR(lines[44].d1, 45, 1e-9);
  EXPECT_NEAR(lines[44].t1, 38.56, 0.01);
}

TEST_F(ChartTest, RedrawingGivesTheSamePictureAndALowerPressureMovesTheCurvesRight) {
  aridex::Form41& f = chart();
  const std::vector<forms::DrawOp> first = f.Picture1.displayList();
  f.Picture1.circle(10, 10, 1);
  f.XY();
  const std::vector<forms::DrawOp>& again = f.Picture1.displayList();
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(again[i].kind, first[i].kind);
    ASSERT_EQ(again[i].x1, first[i].x1);
    ASSERT_EQ(again[i].y1, first[i].y1);
    ASSERT_EQ(again[i].text, first[i].text);
  }
  const double at101325 = rightmostDotAt(drawnOf(DrawKind::Point, kRed), 20).d1;
  f.Text1.setText("90000");
  f.XY();
  const double at90000 = rightmostDotAt(drawnOf(DrawKind::Point, kRed), 20).d1;
  EXPECT_GT(at90000, at101325 + 1);
  EXPECT_TRUE(paintedNear(drawnOf(DrawKind::Point, kRed),
                          num(engineState(0, "20", 3, "100", "90000")[aridex::air::MoistureContent]), 20));
  // The frame and the scales stay where they are.
  EXPECT_EQ(texts("焓值kj/kg").size(), 1u);
  EXPECT_NEAR(drawn().front().t1, 80, 1e-9);
}

TEST_F(ChartTest, APressureWithoutAPositiveNumberKeepsThePicture) {
  aridex::Form41& f = chart();
  const std::size_t before = f.Picture1.displayList().size();
  const std::uint64_t serial = f.Picture1.drawingSerial();
  for (const char* p : {"0", "-5", "abc", ""}) {
    f.Text1.setText(p);
    f.XY();
    EXPECT_EQ(f.Picture1.displayList().size(), before) << p;
    EXPECT_EQ(f.Picture1.drawingSerial(), serial) << p;
  }
}

TEST_F(ChartTest, APressureBelowTheSaturationPressuresStillDraws) {
  // Curves of temperatures whose saturation pressure exceeds B fall left of
  // the frame; nothing fails.
  aridex::Form41& f = chart();
  f.Text1.setText("3000");
  f.XY();
  EXPECT_EQ(texts("焓值kj/kg").size(), 1u);
  EXPECT_EQ(drawnOf(DrawKind::Line, kGreen).size(), 45u);
  // The isotherm of 30 °C (ps ≈ 4246 Pa > B) ends left of the axis.
  const std::vector<Drawn> isotherms = drawnOf(DrawKind::Line, kIsotherm);
  ASSERT_EQ(isotherms.size(), 51u);
  EXPECT_NEAR(isotherms[25].t1, 30, 1e-9);
  EXPECT_LT(isotherms[25].d2, 0);
}

TEST_F(ChartTest, LogeIsTheNaturalLogarithm) {
  EXPECT_NEAR(aridex::Form41::Loge(std::exp(2.5)), 2.5, 1e-12);
  EXPECT_NEAR(aridex::Form41::Loge(10), std::log(10), 1e-12);
}

}  // namespace
