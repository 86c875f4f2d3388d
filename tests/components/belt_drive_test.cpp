// The belt-drive window through its controls: the centre distance from the
// wheel diameter, the pulley search, both selections, the motor note and the
// inputs that are refused.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/Form2.h"
#include "forms/text.h"
#include "support/headless.h"

namespace aridex {
namespace {

class BeltDrive : public ::testing::Test {
 protected:
  forms::Program& p() { return h.program(); }
  Form2& opened() {
    Form2& f = p().form<Form2>();
    f.show();
    return f;
  }
  void calculate(Form2& f) {
    h.dialogs().clearLog();
    ASSERT_TRUE(f.Command1.userClick());
  }
  std::vector<std::string> results(Form2& f) {
    std::vector<std::string> out;
    for (forms::TextBox* t : {&f.Text2, &f.Text3, &f.Text6, &f.Text7, &f.Text8, &f.Text9, &f.Text10, &f.Text11,
                              &f.Text12, &f.Text13, &f.Text14, &f.Text15})
      out.push_back(t->text());
    return out;
  }
  testsupport::HeadlessProgram h;
};

TEST_F(BeltDrive, DesignValuesGiveBothSelections) {
  Form2& f = opened();
  EXPECT_EQ(f.Text2.text(), "30");
  EXPECT_FALSE(f.Command2.visible());
  calculate(f);
  EXPECT_TRUE(h.dialogs().messages().empty());
  EXPECT_EQ(results(f), (std::vector<std::string>{"26", "82.80", "2841.75", "2850", "12.01", "26", "2890", "2910",
                                                  "11.54", "25", "2890", "2910"}));
  EXPECT_EQ(f.Label14.caption(), "电机功率60W  皮带轮孔径φ15，键宽5");
}

TEST_F(BeltDrive, CentreDistanceFollowsTheWheel) {
  Form2& f = opened();
  struct Case {
    int item;
    const char* distance;
  };
  const Case cases[] = {{4, "683"}, {10, "963"}, {0, "525"}};  // 965, 1525, 650
  for (const Case& c : cases) {
    ASSERT_TRUE(f.Combo1.pick(c.item));
    EXPECT_EQ(f.Text4.text(), c.distance) << f.Combo1.text();
  }
  f.Combo1.userEdit("9OO");
  EXPECT_EQ(f.Combo1.foreColor(), forms::kColorRed);
  EXPECT_EQ(f.Text4.text(), "525");
  f.Combo1.userEdit("900");
  EXPECT_EQ(f.Combo1.foreColor(), forms::kColorWindowText);
  EXPECT_EQ(f.Text4.text(), "650");
}

TEST_F(BeltDrive, MotorNoteByWheelDiameter) {
  Form2& f = opened();
  struct Case {
    const char* diameter;
    const char* note;
  };
  const Case cases[] = {{"1199", "电机功率60W  皮带轮孔径φ15，键宽5"},
                        {"1200", "电机功率90W  皮带轮孔径φ15，键宽5"},
                        {"1940", "电机功率90W  皮带轮孔径φ15，键宽5"},
                        {"1999", "电机功率140W  皮带轮孔径φ20，键宽6"},
                        {"2000", "电机功率140W  皮带轮孔径φ20，键宽6"}};
  for (const Case& c : cases) {
    f.Combo1.userEdit(c.diameter);
    calculate(f);
    EXPECT_EQ(f.Label14.caption(), c.note) << c.diameter;
  }
}

TEST_F(BeltDrive, SearchStopsAtTheFirstPulleyReachingTheDesignSpeed) {
  Form2& f = opened();
  // 31 teeth: 31 x 10 / 3.14 mm; at 1450 r/min and 750 its wheel speed is exactly this.
  const double d = 31 * 10 / 3.14, n = 1450 * 60 * d / 800 / 750;
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", n);
  f.Text1.setText(text);
  ASSERT_EQ(forms::val(f.Text1.text()), n);
  calculate(f);
  EXPECT_EQ(f.Text2.text(), "31");
  EXPECT_EQ(f.Text13.text(), "30");
}

TEST_F(BeltDrive, RefusedInputsAndTheSmallPulleyMessage) {
  Form2& f = opened();
  calculate(f);
  const std::vector<std::string> before = results(f);
  f.Label14.setCaption("");
  struct Case {
    forms::Control* box;
    const char* text;
    const char* message;
    bool note;  // the motor note is still written
  };
  const Case cases[] = {
      {&f.Text1, "0", "带轮直径过小，请提高速比", true},    {&f.Text1, "-3", "带轮直径过小，请提高速比", true},
      {&f.Text1, "1", "带轮直径过小，请提高速比", true},    {&f.Text5, "", "请输入正确参数", false},
      {&f.Text5, "0", "请输入正确参数", false},             {&f.Combo2, "-1450", "请输入正确参数", false},
      {&f.Combo3, "0", "请输入正确参数", false},            {&f.Text4, "0", "请输入正确参数", false},
      {&f.Combo1, "-800", "请输入正确参数", false},         {&f.Text1, "1E12", "计算不收敛，请检查参数", false},
  };
  for (const Case& c : cases) {
    auto set = [&](const char* t) {
      if (auto* tb = dynamic_cast<forms::TextBox*>(c.box))
        tb->setText(t);
      else
        dynamic_cast<forms::ComboBox*>(c.box)->setText(t);
    };
    const std::string keep =
        dynamic_cast<forms::TextBox*>(c.box) ? dynamic_cast<forms::TextBox*>(c.box)->text()
                                             : dynamic_cast<forms::ComboBox*>(c.box)->text();
    const std::string centre = f.Text4.text();
    set(c.text);
    calculate(f);
    EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{c.message}) << c.box->name() << " " << c.text;
    EXPECT_EQ(results(f), before) << c.box->name() << " " << c.text;
    EXPECT_EQ(f.Label14.caption().empty(), !c.note) << c.box->name() << " " << c.text;
    f.Label14.setCaption("");
    set(keep.c_str());
    f.Text4.setText(centre);
  }
}

}  // namespace
}  // namespace aridex
