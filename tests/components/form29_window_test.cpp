// The plate heat exchanger window through its controls: the way in from the
// coil window, the checks and their messages, a rating against the sheet's
// formulas, the condensing case with its trims and the × 1.3 rule, the
// steps that stop short of the other stream's inlet and the run guard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "components/Form17.h"
#include "components/Form38.h"
#include "components/form29.h"
#include "forms/text.h"
#include "kit/WindowFlags.h"
#include "psychro/AirState.h"
#include "shell/Form1.h"
#include "support/headless.h"
#include "workbooks/CoilWorkbook.h"

namespace {

using aridex::form29;
using workbooks::CoilWorkbook;

form29& shown(form29& f) {
  f.show();
  return f;
}

struct PlateTest : ::testing::Test {
  testsupport::HeadlessProgram h;
  form29& f = shown(h.program().form<form29>());
  workbooks::Sheet sheet() { return aridex::coilWorkbook(h.program()).sheet(CoilWorkbook::PlateRecovery); }
  std::vector<std::string> messages() { return h.dialogs().texts(); }
};

// The rating reckoned from the sheet's formulas (the moist-air states from
// the calculator, as the window takes them): the trial search, the trims
// and the results before formatting.
struct PlateResult {
  double coldOut = 0, coldH = 0, hotOut = 0, hotH = 0, condensate = 0, heat = 0, es = 0, eg = 0, dropCold = 0,
         dropHot = 0;
  long steps = 0, trims = 0;
  long firstTrimStep = -1;  // the search step of the first trim after the first trial
};
PlateResult reckon(forms::Program& p, double V1, double t1, double rh1, double V2, double t2, double rh2, double L,
                   double W, double H, double sp, double th, double lam) {
  using aridex::AirProperty;
  namespace air = aridex::air;
  auto state = [&](AirProperty a, double x, AirProperty b, const std::string& y) {
    return aridex::computeAirState(p, a, forms::fullText(x), b, y);
  };
  const auto cold = aridex::computeAirState(p, AirProperty::RelativeHumidity, forms::fullText(t1), forms::fullText(rh1));
  const auto hot = aridex::computeAirState(p, AirProperty::RelativeHumidity, forms::fullText(t2), forms::fullText(rh2));
  const double h1 = forms::val(cold[air::Enthalpy]);
  const double r1 = forms::val(cold[air::Density]);
  const double h2 = forms::val(hot[air::Enthalpy]), d2 = forms::val(hot[air::MoistureContent]);
  const double r2 = forms::val(hot[air::Density]);
  const double cp1 = forms::val(state(AirProperty::DryBulb, t1 + 1, AirProperty::MoistureContent, cold[air::MoistureContent])[air::Enthalpy]) - h1;
  const double cp2 = forms::val(state(AirProperty::DryBulb, t2 + 1, AirProperty::MoistureContent, hot[air::MoistureContent])[air::Enthalpy]) - h2;
  L /= 1000, W /= 1000, H /= 1000, sp /= 1000, th /= 1000;
  const double a1 = (H - H * th / sp) * L / 2, a2 = (H - H * th / sp) * W / 2;
  const double v1 = V1 / a1 / 3600, v2 = V2 / a2 / 3600;
  const double table[50] = {24.98, 27.92, 30.82, 33.69, 36.52, 39.32, 42.09, 44.82, 47.50, 50.12,
                            52.69, 55.23, 57.74, 60.21, 62.65, 65.05, 67.42, 69.75, 72.03, 74.27,
                            76.48, 78.64, 80.77, 82.86, 84.91, 86.93, 88.92, 90.89, 92.82, 94.73,
                            96.61, 98.47, 100.30, 102.11, 103.91, 105.68, 107.43, 109.20, 111.00, 112.81,
                            114.62, 116.42, 118.21, 120.01, 121.79, 123.56, 125.33, 127.09, 128.83, 130.54};
  auto coefficient = [&](double v) { return table[static_cast<int>(std::lround(forms::roundSheet(v, 1) * 10)) - 1]; };
  const double U = 1 / (1 / coefficient(v1) + 1 / coefficient(v2) + th / lam);
  const double area = (H / sp - 1) * L * W;  // the plates between the channels
  const double m1 = V1 * r1, m2 = V2 * r2, s1 = m1 / 3600, s2 = m2 / 3600;
  PlateResult r;
  bool searching = false;
  double trial = 0, moisture = d2, hotOut = 0, es = 0, eg = 0;
  auto evaluate = [&](double t, double trimStep) {
    r.coldH = forms::val(
        state(AirProperty::DryBulb, t, AirProperty::MoistureContent, cold[air::MoistureContent])[air::Enthalpy]);
    const double q = m1 * (r.coldH - h1);
    r.hotH = (m2 * h2 - q) / m2;
    auto out = aridex::computeAirState(p, AirProperty::MoistureContent, forms::fullText(moisture), AirProperty::Enthalpy,
                                       forms::fullText(r.hotH));
    while (forms::val(out[air::RelativeHumidity]) > 100) {
      moisture = forms::round15(moisture - trimStep);
      ++r.trims;
      if (searching && r.firstTrimStep < 0) r.firstTrimStep = r.steps;
      out = aridex::computeAirState(p, AirProperty::MoistureContent, forms::fullText(moisture), AirProperty::Enthalpy,
                                    forms::fullText(r.hotH));
    }
    hotOut = forms::val(out[air::DryBulb]);
    const double wet = (h2 - r.hotH) / cp1 / (t2 - hotOut);
    const double ntu = U * area / (s1 * cp1 * 1000), ratio = wet * s2 * cp2 / s1 / cp1;
    // Counterflow on the stream of the smaller capacity.
    const double n = ratio >= 1 ? ntu : ntu / ratio, cr = ratio >= 1 ? 1 / ratio : ratio;
    const double e = std::exp(-n * (1 - cr));
    es = cr == 1 ? n / (1 + n) : (1 - e) / (1 - cr * e);
    eg = std::max(t - t1, t2 - hotOut) / (t2 - t1);
    r.heat = q;
  };
  // A trial at which an outlet passes the other inlet is not taken.
  auto take = [&](double t, double trimStep) {
    const double kept = moisture;
    evaluate(t, trimStep);
    if (eg <= 1) return true;
    moisture = kept;
    return false;
  };
  for (double offset : {0.5, 0.2, 0.01})
    if (take(t1 + offset, 0.01)) {
      trial = t1 + offset;
      break;
    }
  searching = true;
  while (es - eg > 0) {
    const double dev = es - eg;
    double step = dev > 0.1 ? 2 : dev > 0.05 ? 0.2 : 0.01;
    bool stands = false;
    for (;;) {
      const double kept = moisture;
      if (take(trial + step, 0.02)) {
        // A coarse step past the root is taken back.
        if (es - eg >= 0 || step <= 0.01) {
          trial += step;
          break;
        }
        moisture = kept;
        take(trial, 0.02);
      } else if (step <= 0.01) {
        evaluate(trial, 0.02);
        stands = true;
        break;
      }
      step = step > 0.2 ? 0.2 : 0.01;
    }
    if (stands) break;
    ++r.steps;
  }
  r.coldOut = trial, r.hotOut = hotOut, r.es = es, r.eg = eg, r.condensate = m2 * (d2 - moisture);
  auto drop = [](double v, double dh, double nu, double len, double rho) {
    const double k = 1 / std::pow(1.8 * std::log10(v * dh / nu) - 1.5, 2);
    return k * len * rho * v * v / dh;
  };
  auto band = [](double t) {
    const double bounds[8] = {11, 21, 31, 41, 61, 81, 101, 121};
    const double mu[9] = {1.76E-5, 1.81E-5, 1.86E-5, 1.91E-5, 2.01E-5, 2.11E-5, 2.19E-5, 2.28E-5, 2.37E-5};
    for (int i = 0; i < 8; ++i)
      if (t < bounds[i]) return mu[i];
    return mu[8];
  };
  const double gap = sp - th;
  r.dropCold = drop(v1, 2 * gap * L / (gap + L), band(t1 + 5) / r1, W, r1);
  r.dropHot = drop(v2, 2 * gap * W / (gap + W), band(t2 + 5) / r2, L, r2);
  return r;
}

TEST(PlateWay, InFromTheCoilWindowAndBackThroughTheLauncher) {
  testsupport::HeadlessProgram h;
  auto& p = h.program();
  aridex::Form1& start = p.form<aridex::Form1>();
  start.Label9.onClick();  // "换热器计算"
  aridex::Form17& coil = p.form<aridex::Form17>();
  ASSERT_TRUE(coil.visible());
  coil.Option1[1].setValue(true);
  coil.Option1[3].setValue(true);
  form29& plate = p.form<form29>();
  EXPECT_TRUE(plate.visible());
  EXPECT_FALSE(coil.visible());
  EXPECT_FALSE(aridex::flagIsSet(p, aridex::flag::Form17));
  EXPECT_TRUE(aridex::flagIsSet(p, aridex::flag::form29));
  EXPECT_EQ(plate.Text1.text(), "1000");  // nothing written into its boxes
  // The coil window keeps the type it showed, selected, so that the launcher
  // brings it back as it was and the same choice hands over again.
  EXPECT_TRUE(coil.Option1[1].value());
  EXPECT_EQ(coil.Text11.text(), "80");
  plate.hide();
  start.Label9.onClick();
  EXPECT_TRUE(coil.visible());
  coil.Option1[3].setValue(true);
  EXPECT_TRUE(plate.visible());
  EXPECT_FALSE(coil.visible());
  // The heat-pipe choice hands over to its own window the same way.
  start.Label9.onClick();
  coil.Option1[4].setValue(true);
  EXPECT_FALSE(coil.visible());
  EXPECT_TRUE(p.form<aridex::Form38>().visible());
  EXPECT_TRUE(coil.Option1[1].value());
}

TEST_F(PlateTest, DesignStateAndListItems) {
  EXPECT_EQ(f.caption(), "空气显热交换器");
  EXPECT_EQ(f.backColor(), forms::rgb(192, 192, 255));
  EXPECT_EQ(f.Label2.caption(), "当长宽尺寸不等时，需要区分进风位置");
  EXPECT_EQ(f.Label2.font().size, 15.75);
  EXPECT_EQ(f.Combo1.listCount(), 3);
  EXPECT_EQ(f.Combo2.list(1), "含湿量g/kg");
  EXPECT_EQ(f.Combo3.list(1), "铜");
  EXPECT_EQ(f.Text26.text(), "0");
  EXPECT_FALSE(f.Label3.visible());
  struct M {
    const char *typed, *lambda;
  } materials[] = {{"铜", "407"}, {"紫铜", "407"}, {"铝", "238"}, {"钢", "238"}};
  for (const M& m : materials) {
    f.Combo3.setText(m.typed);
    EXPECT_EQ(f.Text12.text(), m.lambda) << m.typed;
  }
  f.Text13.typeText("9");
  EXPECT_EQ(f.Text13.text(), "0");
}

TEST_F(PlateTest, CheckMessages) {
  struct Case {
    const char *box, *text, *message;
    bool velocitiesShown;
  } cases[] = {
      {"Text5", "abc", "输入错误", false},          {"Text3", "", "输入错误", false},
      {"Text7", "0", "输入错误", false},            {"Text4", "-1000", "输入错误", false},
      {"Text11", "3.5", "输入错误", false},         {"Text1", "27", "局部风速控制在0.1~5m/s", true},
      {"Text1", "1350", "局部风速控制在0.1~5m/s", true}, {"Text1", "1339.2", "局部风速控制在0.1~5m/s", true},
      {"Text5", "17", "冷热风参数颠倒或温差太小", true},  {"Text5", "10", "冷热风参数颠倒或温差太小", true},
  };
  for (const Case& c : cases) {
    testsupport::HeadlessProgram fresh;
    form29& w = shown(fresh.program().form<form29>());
    static_cast<forms::TextBox*>(w.control(c.box))->setText(c.text);
    w.Command1.press();
    SCOPED_TRACE(std::string(c.box) + " " + c.text);
    EXPECT_EQ(fresh.dialogs().texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(w.Text23.text(), c.velocitiesShown ? "0" : "1");
    EXPECT_EQ(w.Text19.text() != "0", c.velocitiesShown);
    for (forms::TextBox* t : {&w.Text13, &w.Text14, &w.Text17, &w.Text18, &w.Text24, &w.Text25, &w.Text26})
      EXPECT_EQ(t->text(), "0");
    EXPECT_FALSE(w.Label3.visible());
  }
  // Displayed velocities just inside pass the velocity check.
  for (const char* airflow : {"54", "1323"}) {
    testsupport::HeadlessProgram fresh;
    form29& w = shown(fresh.program().form<form29>());
    w.Text1.setText(airflow);
    w.Command3.press();  // on the design texts: unchanged
    w.Command1.press();
    EXPECT_EQ(w.Text27.text(), "0") << airflow;
    EXPECT_EQ(w.Text28.text(), "0") << airflow;
  }
}

TEST_F(PlateTest, CondensingRatingAgainstTheSheetFormulas) {
  std::vector<std::string> status;
  f.Label3.onChange = [&] { status.push_back(f.Label3.caption()); };
  f.Command1.press();
  ASSERT_TRUE(messages().empty()) << h.dialogs().last().text;
  const PlateResult r = reckon(h.program(), 1000, 15, 50, 1000, 35, 70, 350, 350, 500, 3.5, 0.5, 238);
  EXPECT_EQ(f.Text13.text(), forms::format(r.coldOut, "0.00"));
  EXPECT_EQ(f.Text14.text(), forms::format(r.coldH, "0.00"));
  EXPECT_EQ(f.Text15.text(), forms::format(r.hotOut, "0.00"));
  EXPECT_EQ(f.Text16.text(), forms::format(r.hotH, "0.00"));
  EXPECT_EQ(f.Text17.text(), forms::format(r.condensate, "0"));
  EXPECT_EQ(f.Text18.text(), forms::format(r.heat / 3600, "0.00"));
  EXPECT_EQ(f.Text21.text(), "3.7");
  EXPECT_EQ(f.Text19.text(), forms::format(1000e6 / 350 / 500 / 3600.0, "0.0"));
  EXPECT_EQ(f.Text24.text(), forms::format(r.dropCold, "0"));
  EXPECT_EQ(f.Text26.text(), forms::format(r.eg * 100, "0.00"));
  ASSERT_GT(forms::val(f.Text17.text()), 0);  // condensate: the hot drop × 1.3
  EXPECT_EQ(f.Text25.text(), forms::format(r.dropHot * 1.3, "0"));
  EXPECT_GT(r.trims, 0);
  EXPECT_EQ(f.searchSteps(), r.steps);
  EXPECT_LE(sheet().range("L47").number(), 0);
  // The status line: step count, three blanks and the trims of the step
  // (the count reads empty before the first step of all).
  ASSERT_GE(r.firstTrimStep, 0);
  const std::string trimLine = "计算中 请稍候 " + (r.firstTrimStep ? std::to_string(r.firstTrimStep) : "") + "   1";
  EXPECT_TRUE(std::find(status.begin(), status.end(), trimLine) != status.end()) << trimLine;
  EXPECT_EQ(status.back(), "计算中 请稍候 " + std::to_string(r.steps));
  EXPECT_FALSE(f.Label3.visible());
  // The count goes on over the next calculation.
  f.Command1.press();
  EXPECT_EQ(f.searchSteps(), 2 * r.steps);
}

TEST_F(PlateTest, SaturatedHotAirTrimsFromTheFirstStep) {
  std::vector<std::string> status;
  f.Label3.onChange = [&] { status.push_back(f.Label3.caption()); };
  f.Text6.setText("98");
  f.Command1.press();
  ASSERT_TRUE(messages().empty());
  const PlateResult r = reckon(h.program(), 1000, 15, 50, 1000, 35, 98, 350, 350, 500, 3.5, 0.5, 238);
  EXPECT_EQ(f.Text13.text(), forms::format(r.coldOut, "0.00"));
  EXPECT_EQ(f.Text15.text(), forms::format(r.hotOut, "0.00"));
  EXPECT_EQ(f.Text17.text(), forms::format(r.condensate, "0"));
  ASSERT_GE(r.firstTrimStep, 0);
  const std::string trimLine = "计算中 请稍候 " + (r.firstTrimStep ? std::to_string(r.firstTrimStep) : "") + "   1";
  EXPECT_TRUE(std::find(status.begin(), status.end(), trimLine) != status.end()) << trimLine;
}

TEST_F(PlateTest, DryHotSideKeepsItsDrop) {
  f.Text6.setText("20");  // hot air far from saturation
  f.Command1.press();
  ASSERT_TRUE(messages().empty());
  EXPECT_EQ(f.Text17.text(), "0");
  EXPECT_EQ(f.Text25.text(), forms::formatText(sheet().range("L75").text(), "0"));
  EXPECT_EQ(sheet().range("B31").number(), sheet().range("B17").number());
}

TEST_F(PlateTest, HumidityKindsBySide) {
  f.Combo2.setText("含湿量g/kg");
  f.Text6.setText("20");
  f.Combo1.setText("湿球温度℃");
  f.Text3.setText("10");
  f.Command1.press();
  EXPECT_EQ(sheet().range("B17").number(), 20);
  EXPECT_LT(sheet().range("B3").number(), 7);
  // A kind that is none of the three leaves that side's cells as they were.
  const double enthalpy = sheet().range("B16").number();
  f.Combo2.setText("湿度");
  f.Text6.setText("90");
  f.Command1.press();
  EXPECT_EQ(sheet().range("B16").number(), enthalpy);
}

TEST_F(PlateTest, NoStepCarriesAnOutletPastTheOtherInlet) {
  // Hot 17.01 °C passes the temperature check; the first 2 K step would
  // carry the cold outlet past the hot inlet: the search goes on in smaller
  // steps and ends within the inlets.
  f.Text5.setText("17.01");
  f.Command1.press();
  EXPECT_TRUE(messages().empty());
  EXPECT_LE(forms::val(f.Text13.text()), 17.01);
  EXPECT_GE(forms::val(f.Text15.text()), 15);
  EXPECT_LE(forms::val(f.Text26.text()), 100);
  EXPECT_FALSE(f.running());
  // A cold stream some 40 times the hot one (a long cold face): already the
  // first trial, 0.5 K above the cold inlet, would cool the hot air below
  // the cold inlet, and so would every 2 K and 0.2 K step; the search starts
  // and goes on 0.01 K at a time.
  for (const char* humidity : {"20", "70"}) {
    testsupport::HeadlessProgram fresh;
    form29& w = shown(fresh.program().form<form29>());
    w.Text7.setText("1000");
    w.Text1.setText("3400");
    w.Text4.setText("80");
    w.Text5.setText("19");
    w.Text6.setText(humidity);
    w.Command1.press();
    SCOPED_TRACE(humidity);
    EXPECT_TRUE(fresh.dialogs().texts().empty());
    EXPECT_LT(forms::val(w.Text13.text()), 15.5);
    EXPECT_GE(forms::val(w.Text15.text()), 15);
    EXPECT_GT(forms::val(w.Text26.text()), 90);
    EXPECT_LE(forms::val(w.Text26.text()), 100);
  }
}

TEST_F(PlateTest, SecondPressAndCloseDuringTheSearchAreRefused) {
  h.view().queueUserAction([&] {
    f.Command1.press();
    EXPECT_FALSE(h.program().unload<form29>());
  });
  f.Command1.press();
  EXPECT_EQ(messages(), (std::vector<std::string>{"正在计算，请稍候", "正在计算，请稍候"}));
  EXPECT_NE(f.Text13.text(), "0");
  EXPECT_FALSE(f.running());
}

}  // namespace
