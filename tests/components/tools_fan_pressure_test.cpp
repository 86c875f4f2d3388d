// The two fan-pressure windows through their controls: the process fan's
// sum by system type with the hand-over from the resistance window and back,
// and the regeneration fan's nine heating-mode and system-type combinations.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/Form3.h"
#include "components/Form5.h"
#include "components/Form6.h"
#include "forms/text.h"
#include "kit/WindowFlags.h"
#include "support/headless.h"

namespace aridex {
namespace {

class FanPressure : public ::testing::Test {
 protected:
  forms::Program& p() { return h.program(); }
  Form5& process() { return p().form<Form5>(); }
  Form6& regeneration() { return p().form<Form6>(); }
  void press(forms::CommandButton& b) {
    h.dialogs().clearLog();
    b.press();
  }
  testsupport::HeadlessProgram h;
};

// ---------------------------------------------------------------- process fan

TEST_F(FanPressure, ProcessFanSumBySystemType) {
  Form5& f = process();
  f.show();
  press(f.Command1);  // no system type: nothing
  EXPECT_EQ(f.Label15.caption(), "");
  EXPECT_TRUE(h.dialogs().messages().empty());
  struct Case {
    forms::OptionButton* type;
    const char* rearWheel;
    const char* first;
    const char* second;
    const char* oneFan;  // "" when the line is hidden
  };
  const Case cases[] = {
      {&f.Option1, "180", "1290", "690", "如果选择一个风机，则风压为：1980PA"},
      {&f.Option1, "181", "1290.5", "690.5", "如果选择一个风机，则风压为：1981PA"},
      {&f.Option2, "180", "1495", "690.5", ""},  // the second fan keeps the last low-dew-point result
      {&f.Option3, "180", "1675", "690.5", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.type->userClick());
    f.Text7.setText(c.rearWheel);
    press(f.Command1);
    EXPECT_TRUE(h.dialogs().messages().empty());
    EXPECT_EQ(f.Label15.caption(), c.first) << c.type->caption() << " " << c.rearWheel;
    EXPECT_EQ(f.Label16.caption(), c.second);
    EXPECT_EQ(f.Label17.visible(), *c.oneFan != 0);
    if (*c.oneFan) {
      EXPECT_EQ(f.Label17.caption(), c.oneFan);
    }
  }
}

TEST_F(FanPressure, ProcessFanBoxesByType) {
  Form5& f = process();
  const forms::Color face = forms::systemColor(forms::ButtonFace), menu = forms::systemColor(forms::Menu),
                     menuText = forms::systemColor(forms::MenuText);
  EXPECT_EQ(f.Text1.backColor(), forms::systemColor(forms::InactiveCaption));
  EXPECT_EQ(f.Text4.backColor(), forms::kColorWindowBackground);
  struct Case {
    forms::OptionButton* type;
    bool rearWheel, purge;
    forms::Color second;
  };
  const Case cases[] = {{&f.Option2, false, false, menuText}, {&f.Option1, true, true, menu},
                        {&f.Option3, true, false, menuText}};
  for (const Case& c : cases) {
    c.type->setValue(true);
    EXPECT_EQ(f.Text7.enabled(), c.rearWheel) << c.type->caption();
    EXPECT_EQ(f.Text7.backColor(), c.rearWheel ? face : menuText);
    EXPECT_EQ(f.Text10.enabled(), c.purge);
    EXPECT_EQ(f.Text10.backColor(), c.purge ? face : menuText);
    EXPECT_EQ(f.Label16.backColor(), c.second);
  }
  // A non-numeric text in a disabled box still blocks the calculation.
  f.Option2.setValue(true);
  f.Text10.setText("x");
  press(f.Command1);
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
  EXPECT_EQ(f.Label15.caption(), "");
  // A sum beyond the range of a number.
  f.Text10.setText("155");
  f.Text1.setText("1E308");
  f.Text2.setText("1E308");
  press(f.Command1);
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
  EXPECT_EQ(f.Label15.caption(), "");
}

TEST_F(FanPressure, HandOverFromTheResistanceWindowAndBack) {
  setFlag(p(), flag::Form12, true);  // another window open: no close ends the program
  Form3& resistance = p().form<Form3>();
  resistance.show();
  setFlag(p(), flag::Form3, true);
  Form5& f = process();
  EXPECT_FALSE(f.Command2.visible());  // opened from the launcher there is no way back
  f.Text4.setText("170");
  f.Text9.setText("450");
  f.Option1.setValue(true);
  // Results of the resistance window's filter rows and coil positions; the
  // rear filter row and the front heater were never computed there.
  resistance.Text3.setText("264");
  resistance.Text6.setText("286");
  resistance.Text9.setText("");
  const char* coils[] = {"120", "98", "105", "", "33"};
  forms::TextBox* coilBoxes[] = {&resistance.Text18, &resistance.Text19, &resistance.Text20, &resistance.Text21,
                                 &resistance.Text22};
  for (int k = 0; k < 5; ++k) coilBoxes[k]->setText(coils[k]);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(p().form<Form3>().Command5.userClick());
    EXPECT_FALSE(resistance.visible());
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(flagValue(p(), flag::Form3), 0);
    EXPECT_EQ(flagValue(p(), flag::Form5), 1);
    const std::vector<std::string> boxes = {f.Text1.text(), f.Text3.text(), f.Text6.text(),  f.Text2.text(),
                                            f.Text5.text(), f.Text8.text(), f.Text11.text(), f.Text12.text()};
    EXPECT_EQ(boxes, (std::vector<std::string>{"264", "286", "", "120", "98", "105", "", "33"}));
    EXPECT_EQ(f.Text4.text(), "170");  // the user's own boxes stay
    EXPECT_EQ(f.Text7.text(), "180");
    EXPECT_EQ(f.Text9.text(), "450");
    EXPECT_EQ(f.Text10.text(), "155");
    EXPECT_TRUE(f.Option1.value());
    EXPECT_EQ(f.Text6.foreColor(), forms::kColorRed);  // a row never computed there
    EXPECT_EQ(f.Text1.foreColor(), forms::kColorWindowText);
    EXPECT_TRUE(f.Command2.visible());
    press(f.Command1);
    EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});

    ASSERT_TRUE(f.Command2.userClick());
    EXPECT_FALSE(f.visible());
    EXPECT_TRUE(p().form<Form3>().visible());
    EXPECT_EQ(flagValue(p(), flag::Form3), 1);
    EXPECT_EQ(flagValue(p(), flag::Form5), 0);
    EXPECT_FALSE(f.Command2.visible());
    EXPECT_EQ(f.Text1.text(), "264");  // the values stay
  }
}

// ---------------------------------------------------------------- regeneration fan

TEST_F(FanPressure, RegenerationSumOfEveryCombination) {
  Form6& f = regeneration();
  f.show();
  forms::OptionButton* modes[] = {&f.Option1, &f.Option2, &f.Option3};
  forms::OptionButton* types[] = {&f.Option4, &f.Option5, &f.Option6};
  const char* sums[3][3] = {{"920", "670", "1020"}, {"1310", "860", "1410"}, {"1520", "970", "1620"}};
  // Enabled boxes after the heating mode then the system type (Text1 .. Text10).
  const std::vector<int> enabled[3][3] = {
      {{2, 4, 5, 6, 8, 9, 10}, {1, 2, 4, 9, 10}, {1, 2, 4, 5, 6, 8, 9, 10}},
      {{3, 4, 5, 7, 8, 9, 10}, {1, 3, 4, 9, 10}, {1, 3, 4, 5, 7, 8, 9, 10}},
      {{2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
  const char group[] = {'A', 'A', 'B', 'C', 'A', 'A', 'B', 'C', 'A', 0};
  for (int m = 0; m < 3; ++m)
    for (int t = 0; t < 3; ++t) {
      ASSERT_TRUE(modes[m]->userClick());
      ASSERT_TRUE(types[t]->userClick());
      press(f.Command1);
      EXPECT_EQ(f.Label12.caption(), sums[m][t]) << m << " x " << t;
      for (int n = 1; n <= 10; ++n) {
        const bool on = std::find(enabled[m][t].begin(), enabled[m][t].end(), n) != enabled[m][t].end();
        forms::TextBox& b = f.box(n);
        EXPECT_EQ(b.enabled(), on) << m << " x " << t << " Text" << n;
        if (n == 4 || n == 9 || n == 10) continue;  // never repainted
        const forms::Color expected = !on                ? forms::systemColor(forms::MenuText)
                                      : group[n - 1] == 'A' ? forms::systemColor(forms::InactiveCaption)
                                      : group[n - 1] == 'B' ? forms::systemColor(forms::ButtonFace)
                                                            : forms::systemColor(forms::Menu);
        EXPECT_EQ(b.backColor(), expected) << m << " x " << t << " Text" << n;
      }
    }
}

TEST_F(FanPressure, RegenerationChoicesAndRefusals) {
  Form6& f = regeneration();
  f.show();
  // A heating mode clears the system type without a click; the sum waits for a new type.
  f.Option1.userClick();
  f.Option4.userClick();
  press(f.Command1);
  EXPECT_EQ(f.Label12.caption(), "920");
  f.Option2.userClick();
  EXPECT_FALSE(f.Option4.value());
  EXPECT_FALSE(f.Option1.value());
  f.Text9.setText("400");
  press(f.Command1);
  EXPECT_EQ(f.Label12.caption(), "920");
  EXPECT_TRUE(h.dialogs().messages().empty());
  // 电加热 re-enables the filter that 低露点系统 leaves out.
  f.Option4.userClick();
  EXPECT_FALSE(f.Text1.enabled());
  f.Option1.userClick();
  EXPECT_TRUE(f.Text1.enabled());

  // 低露点系统 without a heating mode keeps the second stage as it is.
  f.Option5.userClick();  // disables Text6 .. Text8 in any case
  f.Option1.setValue(false);
  f.Option4.userClick();
  EXPECT_FALSE(f.Text6.enabled());
  EXPECT_FALSE(f.Text7.enabled());
  press(f.Command1);
  EXPECT_EQ(f.Label12.caption(), "920");

  // A non-numeric box, made so while enabled and then disabled, still blocks.
  f.Option3.userClick();
  f.Text6.setText("1O0");
  EXPECT_EQ(f.Text6.foreColor(), forms::kColorRed);
  f.Option5.userClick();
  EXPECT_FALSE(f.Text6.enabled());
  press(f.Command1);
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
  EXPECT_EQ(f.Label12.caption(), "920");
  // Negative and fractional drops are added as entered.
  f.Text6.setText("100");
  f.Text1.setText("-0.25");
  press(f.Command1);
  EXPECT_EQ(f.Label12.caption(), "969.75");
}

}  // namespace
}  // namespace aridex
