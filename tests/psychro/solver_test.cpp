// The quartic solver Form10: closed-form roots of the two fitted quartics.
#include <gtest/gtest.h>

#include <cmath>

#include "forms/text.h"
#include "psychro/Form10.h"
#include "support/headless.h"

using aridex::Form10;

namespace {

double lowFit(double x) {
  return -60.56972115 + 7.348057049 * x + 0.2522072333 * std::pow(x, 2) + 0.009432719638 * std::pow(x, 3) +
         0.0003317541466 * std::pow(x, 4);
}

struct Root {
  const char* input;
  double x1;
  double x2;  // NaN: not checked
};

TEST(QuarticSolver, DewPointRootsAreTheLogarithmOfTheVapourPressure) {
  testsupport::HeadlessProgram h;
  Form10& s = h.program().form<Form10>();
  const Root cases[] = {
      {"0", 6.415088, -31.94269},  {"", 6.415088, -31.94269}, {"-20", 4.635084, NAN},
      {"-60", 0.07732775, NAN},    {"-131.3", -17.18101, -18.01623},
  };
  for (const Root& c : cases) {
    SCOPED_TRACE(c.input);
    s.Text5.setText(c.input);
    s.Command1.press();
    EXPECT_NEAR(forms::val(s.Text1.text()), c.x1, std::fabs(c.x1) * 1e-6);
    if (!std::isnan(c.x2)) {
      EXPECT_NEAR(forms::val(s.Text2.text()), c.x2, std::fabs(c.x2) * 1e-6);
    }
    EXPECT_EQ(s.Text3.text(), "");
    EXPECT_EQ(s.Text4.text(), "");
    EXPECT_EQ(s.Text5.text(), c.input);
  }
  // X1 of a dew point of 0 is a vapour pressure of about 610.99 Pa.
  s.Text5.setText("0");
  s.Command1.press();
  EXPECT_NEAR(std::exp(forms::val(s.Text1.text())), 610.99, 0.01);
}

TEST(QuarticSolver, DewPointSolveInvertsTheLowRangeFit) {
  testsupport::HeadlessProgram h;
  Form10& s = h.program().form<Form10>();
  for (double x = -17.0; x <= 6.41; x += 0.37) {
    s.Text5.setText(forms::fullText(lowFit(x)));
    s.Command1.press();
    EXPECT_NEAR(forms::val(s.Text1.text()), x, 1e-8) << x;
  }
}

TEST(QuarticSolver, SaturationRootsAreTheTemperature) {
  testsupport::HeadlessProgram h;
  Form10& s = h.program().form<Form10>();
  // The chart's first and last lines at 101325 Pa: d = 1 and d = 45 g/kg.
  const std::string chartFirst = forms::fullText(101325.0 * 1 / (1 + 622));
  const std::string chartLast = forms::fullText(101325.0 * 45 / (45 + 622));
  EXPECT_EQ(chartFirst.substr(0, 8), "162.6404");
  EXPECT_EQ(chartLast.substr(0, 8), "6836.019");
  const Root cases[] = {
      {"2338.8", 20.02254, 7426.639}, {"611", -0.1040488, NAN}, {"101325", 97.88045, NAN},
      {chartFirst.c_str(), -17.35061, NAN}, {chartLast.c_str(), 38.56305, NAN},
  };
  for (const Root& c : cases) {
    SCOPED_TRACE(c.input);
    s.Text6.setText(c.input);
    s.Command2.press();
    EXPECT_NEAR(forms::val(s.Text1.text()), c.x1, std::fabs(c.x1) * 1e-6);
    if (!std::isnan(c.x2)) {
      EXPECT_NEAR(forms::val(s.Text2.text()), c.x2, c.x2 * 1e-6);
    }
    // The twin button gives the same roots for the same text.
    const std::string x1 = s.Text1.text(), x2 = s.Text2.text();
    s.Text7.setText(c.input);
    s.Command3.press();
    EXPECT_EQ(s.Text1.text(), x1);
    EXPECT_EQ(s.Text2.text(), x2);
    EXPECT_EQ(s.Text6.text(), c.input);
    EXPECT_EQ(s.Text3.text(), "");
    EXPECT_EQ(s.Text4.text(), "");
  }
  // The falling-side root stays between 7426 and 7428 over the whole range.
  for (double p = 1e-3; p <= 1e7; p *= 10) {
    s.Text6.setText(forms::fullText(p));
    s.Command2.press();
    EXPECT_GT(forms::val(s.Text2.text()), 7426);
    EXPECT_LT(forms::val(s.Text2.text()), 7428);
  }
}

TEST(QuarticSolver, NoRealRootOrNoLogarithmLeavesTheRootsEmpty) {
  testsupport::HeadlessProgram h;
  Form10& s = h.program().form<Form10>();
  // Below the minimum of the dew-point fit (-131.3647 °C) no vapour pressure exists.
  for (const char* td : {"-131.4", "-200", "-1E+30"}) {
    s.Text1.setText("1");
    s.Text2.setText("1");
    s.Text5.setText(td);
    s.Command1.press();
    EXPECT_EQ(s.Text1.text(), "") << td;
    EXPECT_EQ(s.Text2.text(), "") << td;
  }
  // A pressure that is not positive has no logarithm.
  for (const char* p : {"0", "-5", "", "abc"}) {
    s.Text1.setText("1");
    s.Text6.setText(p);
    s.Command2.press();
    EXPECT_EQ(s.Text1.text(), "") << p;
    EXPECT_EQ(s.Text2.text(), "") << p;
    s.Text1.setText("1");
    s.Text7.setText(p);
    s.Command3.press();
    EXPECT_EQ(s.Text1.text(), "") << p;
  }
}

TEST(QuarticSolver, Captions) {
  testsupport::HeadlessProgram h;
  Form10& s = h.program().form<Form10>();
  EXPECT_EQ(s.caption(), "一元四次方程解");
  EXPECT_FALSE(s.visible());
  EXPECT_EQ(s.Command1.caption(), "露点-计算");
  EXPECT_EQ(s.Command2.caption(), "饱和气压-计算");
  EXPECT_EQ(s.Command3.caption(), "湿球温度饱和气压-计算");
  EXPECT_EQ(s.Label5.caption(), "露点温度");
  EXPECT_EQ(s.Label6.caption(), "饱和气压");
  EXPECT_EQ(s.Label7.caption(), "湿球温度下饱和气压");
}

}  // namespace
